/*
 * Supplies the questions and the assertions for comparing searches with a brute force. The tuning
 * functions lower thresholds so that small trees reach the parallel code, and the question
 * functions take their randomness from the caller's generator. The checks match outcomes to
 * reference results by index; check_path then adds up a path's edges from the generated tree,
 * independently of the search's own sums.
 */
#include "differential_checks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

namespace vorlin::internal::test {

// The runs that pack records from two on also share a piece's questions
// with the free threads from two records on; the others never do.
TuningOverride tuned_for(const SearchRun& run) {
  // The lambda copies packed_from because callers may pass a temporary run. No record count
  // exceeds SIZE_MAX, while 2 admits very small components.
  return TuningOverride([packed_from = run.packed_from](Tuning& t) {
    t.task_min_size = 2;
    t.packed_records_vertices = packed_from;
    t.shared_questions_records = packed_from;
  });
}

TuningOverride shared_by_the_team(std::uint32_t piece_vertices) {
  return TuningOverride([piece_vertices](Tuning& t) {
    t.team_pairs_from_tasks = 1;
    t.shared_component_shares = 1;
    t.shared_subtree_vertices = 1;
    t.team_piece_vertices = piece_vertices;
  });
}

gen::Query unplanted_query(const gen::GenTree& tree, std::mt19937_64& rng) {
  const std::int32_t NL = std::uniform_int_distribution<std::int32_t>(-1, tree.n)(rng);
  // A single vertex has no edges, so the modulo by edges.size() below would divide by zero.
  if (tree.n < 2) return {std::uniform_int_distribution<std::int32_t>(-2, 2)(rng), NL};
  switch (rng() % 3) {
    case 0:
      return {std::uniform_int_distribution<std::int32_t>(-6, 6)(rng), NL};
    case 1:
      return {tree.edges[rng() % tree.edges.size()].w, NL};
    default: {
      const gen::PathSampler sampler(tree);
      const gen::PathFact path = sampler.draw(rng);
      if (sampler.narrow_weights()) {
        // Two edges of 2147483647 sum to 4294967294, which becomes -2 here: the unsigned step
        // keeps just the low 32 bits.
        return {static_cast<std::int32_t>(static_cast<std::uint32_t>(path.sum)), path.len};
      }
      return {static_cast<std::int64_t>(static_cast<std::uint64_t>(path.sum)), path.len};
    }
  }
}

std::vector<Question> questions_for(const gen::GenTree& tree, std::mt19937_64& rng) {
  std::vector<Question> questions;
  const gen::PathSampler sampler(tree);
  for (int i = 0; i < 6; ++i) {
    if (const std::optional<gen::Query> planted = gen::planted_query(sampler, rng)) {
      questions.push_back({planted->NS, planted->NL});
    }
    const gen::Query query = unplanted_query(tree, rng);
    questions.push_back({query.NS, query.NL});
  }
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  for (const Question question :
       {Question{0, 0}, Question{3, 0}, Question{0, -1}, Question{kMax, kMin}}) {
    // Six unplanted questions are in the list by now, so the modulo is never by zero. The position
    // is always below size(), so the question at the end stays last.
    questions.insert(questions.begin() + static_cast<std::ptrdiff_t>(rng() % questions.size()),
                     question);
  }
  // Some asked again, anywhere: each is searched once and answered at every
  // place it was asked.
  for (int i = 0; i < 4; ++i) {
    // Taken by value: the insert shifts or reallocates the elements, which would spoil a reference
    // into the vector.
    const Question again = questions[rng() % questions.size()];
    questions.insert(questions.begin() + static_cast<std::ptrdiff_t>(rng() % questions.size()),
                     again);
  }
  return questions;
}

void check_path(const gen::GenTree& tree, const Question& question, const Outcome& outcome,
                const std::vector<std::int32_t>& path) {
  if (outcome.answer == std::pair{0, 0}) {
    EXPECT_TRUE(path.empty());
    return;
  }
  // Leaves only this function, before front() is called on an empty vector; a caller's loop goes
  // on to its next path.
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), outcome.answer.first);
  EXPECT_EQ(path.back(), outcome.answer.second);
  // Keys hold the smaller id first, so an edge is found whichever way the path crosses it: 5-2 and
  // 2-5 both look up {2, 5}.
  std::map<std::pair<std::int32_t, std::int32_t>, std::int64_t> weight;
  for (const gen::GenEdge& e : tree.edges) weight[{std::min(e.u, e.v), std::max(e.u, e.v)}] = e.w;
  gen::Sum sum = 0;
  for (std::size_t i = 1; i < path.size(); ++i) {
    const auto edge = weight.find({std::min(path[i - 1], path[i]), std::max(path[i - 1], path[i])});
    ASSERT_NE(edge, weight.end()) << "no edge " << path[i - 1] << "-" << path[i];
    sum += edge->second;
  }
  EXPECT_TRUE(sum >= question.NS && sum <= question.sum_to()) << "the path's sum is not asked for";
  // A path of one vertex has 0 edges and sum 0, which is how a pair {v, v} passes when NL is 0.
  const auto edges = static_cast<std::int64_t>(path.size()) - 1;
  EXPECT_TRUE(edges >= question.NL && edges <= question.edges_to())
      << "the path's " << edges << " edges are not asked for";
}

void check_outcomes(const gen::GenTree& tree, std::span<const Question> questions,
                    std::span<const Expected> expected, std::span<const Outcome> outcomes) {
  ASSERT_EQ(outcomes.size(), questions.size());
  for (std::size_t i = 0; i < questions.size(); ++i) {
    SCOPED_TRACE(testing::Message()
                 << "question " << questions[i].NS << ".." << questions[i].sum_to() << " "
                 << questions[i].NL << ".." << questions[i].edges_to());
    EXPECT_EQ(outcomes[i].answer, expected[i].pair);
    EXPECT_EQ(outcomes[i].count, expected[i].count);
    check_path(tree, questions[i], outcomes[i], outcomes[i].path);
  }
}

void check_listed(const gen::GenTree& tree, std::span<const Question> questions,
                  std::span<const std::vector<Pair>> all_of, PairCount most, bool counted,
                  std::span<const Outcome> outcomes) {
  ASSERT_EQ(outcomes.size(), questions.size());
  for (std::size_t i = 0; i < questions.size(); ++i) {
    const Question& q = questions[i];
    SCOPED_TRACE(testing::Message() << "question " << q.NS << ".." << q.sum_to() << " " << q.NL
                                    << ".." << q.edges_to() << ", " << most);
    std::vector<Pair> expected = all_of[i];
    // Only ever shortens the copy: with most 2 and five pairs, two are compared, while all_of[i]
    // keeps five for the count below. With most 0 the answer must be {0, 0}.
    if (most < expected.size()) expected.resize(static_cast<std::size_t>(most));
    EXPECT_EQ(outcomes[i].pairs, expected);
    const Pair none{0, 0};
    EXPECT_EQ(outcomes[i].answer, expected.empty() ? none : expected.front());
    if (!counted) continue;
    EXPECT_EQ(outcomes[i].count, all_of[i].size());
    ASSERT_EQ(outcomes[i].pair_paths.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
      // check_path takes the two ends from an outcome's answer, so each listed pair is wrapped in
      // one.
      check_path(tree, q, {expected[k], true}, outcomes[i].pair_paths[k]);
    }
  }
}

}  // namespace vorlin::internal::test

// The whole pipeline (text, reader, relabelling, search) against the brute
// force on seeded random trees of every generated shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>

#include "lib/solve.hpp"
#include "fixtures.hpp"
#include "read/read_input.hpp"
#include "read/token_scanner.hpp"
#include "reference.hpp"
#include "tree_gen.hpp"
#include "tuning_override.hpp"

namespace vorlin::internal {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The ways each tree is searched: threads, and the components from which
// a task keeps its records packed.
struct Run {
  int threads;
  std::size_t packed_from;
};
constexpr Run kRuns[] = {{1, SIZE_MAX}, {1, 2}, {2, SIZE_MAX}, {2, 2}, {8, SIZE_MAX}, {8, 2}};

// Every piece of two vertices or more a task of its own, so that the
// parallel paths meet trees this small, and records packed as `run` says;
// the runs that pack from two records also share a piece's questions with
// the free threads from two records on, the others never.
test::TuningOverride tuned_for(const Run& run) {
  return test::TuningOverride([packed_from = run.packed_from](Tuning& t) {
    t.task_min_size = 2;
    t.packed_records_vertices = packed_from;
    t.shared_questions_records = packed_from;
  });
}

struct WeightRange {
  const char* name;
  std::int32_t lo, hi;
};

constexpr WeightRange kWeights[] = {
    {"zero", 0, 0},
    {"small", 0, 3},
    {"signed", -3, 3},
    {"near_max", kMax - 2, kMax},
    {"near_min", kMin, kMin + 2},
    {"wide", kMin, kMax},
};

// A query that often has no answer: a small sum, one edge's weight, or the
// 32-bit wrap of a real path's sum, which must not be mistaken for it.
gen::Query unplanted_query(const gen::GenTree& tree, std::mt19937_64& rng) {
  const std::int32_t NL = std::uniform_int_distribution<std::int32_t>(-1, tree.n)(rng);
  if (tree.n < 2) return {std::uniform_int_distribution<std::int32_t>(-2, 2)(rng), NL};
  switch (rng() % 3) {
    case 0:
      return {std::uniform_int_distribution<std::int32_t>(-6, 6)(rng), NL};
    case 1:
      return {tree.edges[rng() % tree.edges.size()].w, NL};
    default: {
      const gen::PathFact path = gen::random_path(tree, rng);
      return {static_cast<std::int32_t>(static_cast<std::uint32_t>(path.sum)), path.len};
    }
  }
}

// The path shown for a pair: from its first id to its second over edges of
// the tree, with the required weight sum (exact) and edge count.
void check_path(const gen::GenTree& tree, const gen::Query& query, const Outcome& outcome,
                const std::vector<std::int32_t>& path) {
  if (outcome.answer == std::pair{0, 0}) {
    EXPECT_TRUE(path.empty());
    return;
  }
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), outcome.answer.first);
  EXPECT_EQ(path.back(), outcome.answer.second);
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> weight;
  for (const gen::GenEdge& e : tree.edges) weight[{std::min(e.u, e.v), std::max(e.u, e.v)}] = e.w;
  std::int64_t sum = 0;
  for (std::size_t i = 1; i < path.size(); ++i) {
    const auto edge = weight.find({std::min(path[i - 1], path[i]), std::max(path[i - 1], path[i])});
    ASSERT_NE(edge, weight.end()) << "no edge " << path[i - 1] << "-" << path[i];
    sum += edge->second;
  }
  EXPECT_EQ(sum, query.NS);
  EXPECT_EQ(static_cast<std::int64_t>(path.size()) - 1, query.NL);
}

void check_against_brute_force(std::uint64_t seed, gen::Shape shape, std::int32_t n) {
  std::mt19937_64 rng(seed);
  // Consecutive seeds run through every shape with every weight range.
  const WeightRange weights = kWeights[(seed / 8) % std::size(kWeights)];
  gen::GenTree tree = gen::make_tree(shape, n, weights.lo, weights.hi, rng);
  if (seed / 48 % 2 == 1) gen::scatter_ids(tree, rng);
  const std::optional<gen::Query> planted =
      seed % 3 != 0 ? gen::planted_query(tree, rng) : std::nullopt;
  const gen::Query query = planted ? *planted : unplanted_query(tree, rng);
  std::string text = gen::render(tree, query);
  if (seed % 5 == 0) text.pop_back();  // no line break at the very end
  SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << gen::shape_name(shape) << ", n "
                                  << n << ", weights " << weights.name << ", query " << query.NS
                                  << " " << query.NL << (planted ? " (planted)" : ""));

  // Small chunks make tokens straddle the reader's refills.
  TokenScanner scanner = TokenScanner::over_text(text, 1 + seed % 97);
  const test::Input input = test::read_and_build(scanner, "vorlin.in");
  const test::Expected expected = test::brute_force(tree, query.NS, query.NL);
  // On one thread and on several, each with the records of every component
  // of two vertices or more packed (where their keys fit), and with none.
  for (const auto& [threads, packed_from] : kRuns) {
    SCOPED_TRACE(testing::Message() << threads << " threads, records packed from "
                                    << packed_from);
    const test::TuningOverride tuned = tuned_for(Run{threads, packed_from});
    const Outcome counted = solve(input.tree, input.NS, input.NL, true, threads);
    EXPECT_EQ(counted.answer, expected.pair);
    EXPECT_EQ(counted.count, expected.count);
    const Outcome outcome = solve(input.tree, input.NS, input.NL, false, threads);
    EXPECT_EQ(outcome.answer, expected.pair);
    check_path(tree, query, outcome, answer_path(outcome));
  }
  if (planted) {
    EXPECT_NE(expected.pair, (std::pair{0, 0}));
    EXPECT_GE(expected.count, 1u);
  }
}

// Questions of every kind for one tree: planted on real paths, likely
// unanswered, NL = 0 with and without a sum, and negative NL.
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
  for (const Question question : {Question{0, 0}, Question{3, 0}, Question{0, -1},
                                  Question{kMax, kMin}}) {
    questions.insert(questions.begin() + static_cast<std::ptrdiff_t>(rng() % questions.size()),
                     question);
  }
  // Some asked again, anywhere: each is searched once and answered at every
  // place it was asked.
  for (int i = 0; i < 4; ++i) {
    const Question again = questions[rng() % questions.size()];
    questions.insert(questions.begin() + static_cast<std::ptrdiff_t>(rng() % questions.size()),
                     again);
  }
  return questions;
}

// The tree with every id one higher, so that no vertex is 1; nullopt when
// an id has no room to move.
std::optional<gen::GenTree> without_vertex_1(gen::GenTree tree) {
  for (const gen::GenEdge& e : tree.edges) {
    if (e.u == kMax || e.v == kMax) return std::nullopt;
  }
  for (gen::GenEdge& e : tree.edges) {
    ++e.u;
    ++e.v;
  }
  return tree;
}

// All the questions of one tree answered together, as the program asks
// them, against the brute force one question at a time: pair, path and
// count, on one thread and on several with every piece a task. Read with
// its header, and without one (then with no vertex 1, and the pair of
// NL = 0 and NS = 0 the smallest id's with itself).
void check_questions(std::uint64_t seed, gen::Shape shape, std::int32_t n) {
  std::mt19937_64 rng(seed);
  const WeightRange weights = kWeights[(seed / 8) % std::size(kWeights)];
  gen::GenTree tree = gen::make_tree(shape, n, weights.lo, weights.hi, rng);
  if (seed % 2 == 1) gen::scatter_ids(tree, rng);
  const std::vector<Question> questions = questions_for(tree, rng);
  SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << gen::shape_name(shape) << ", n "
                                  << n << ", weights " << weights.name);
  std::vector<std::pair<gen::GenTree, bool>> forms = {{tree, true}};
  if (n > 1) {
    if (std::optional<gen::GenTree> moved = without_vertex_1(tree)) forms.push_back({*moved, false});
  }
  for (const auto& [form, header] : forms) {
    SCOPED_TRACE(header ? "with a header" : "without a header");
    std::string text = gen::render(form, {0, 0});
    if (!header) text.erase(0, text.find('\n') + 1);
    TokenScanner scanner = TokenScanner::over_text(text, 1 + seed % 31);
    const test::Input input = test::read_and_build(scanner, "vorlin.in", 1, header);
    std::int32_t smallest = kMax;
    for (const gen::GenEdge& e : form.edges) smallest = std::min({smallest, e.u, e.v});
    if (n == 1) smallest = 1;
    std::vector<test::Expected> expected;
    for (const Question& question : questions) {
      expected.push_back(test::brute_force(form, question.NS, question.NL));
      if (question.NL == 0 && question.NS == 0) expected.back().pair = {smallest, smallest};
    }
    for (const auto& [threads, packed_from] : kRuns) {
      SCOPED_TRACE(testing::Message() << threads << " threads, records packed from "
                                      << packed_from);
      const test::TuningOverride tuned = tuned_for(Run{threads, packed_from});
      const std::vector<Outcome> outcomes = solve(BuiltTree(input.tree), questions, true, true, threads);
      ASSERT_EQ(outcomes.size(), questions.size());
      for (std::size_t i = 0; i < questions.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "question " << questions[i].NS << " " << questions[i].NL);
        EXPECT_EQ(outcomes[i].answer, expected[i].pair);
        EXPECT_EQ(outcomes[i].count, expected[i].count);
        check_path(form, {questions[i].NS, questions[i].NL}, outcomes[i], outcomes[i].path);
      }
    }
  }
}

TEST(Differential, ManyQuestionsOfSmallTrees) {
  for (std::uint64_t seed = 0; seed < 240; ++seed) {
    const gen::Shape shape = gen::kAllShapes[seed % std::size(gen::kAllShapes)];
    check_questions(seed, shape, 1 + static_cast<std::int32_t>((seed * 7919) % 48));
  }
}

TEST(Differential, ManyQuestionsOfMidSizeTrees) {
  for (std::uint64_t seed = 2000; seed < 2016; ++seed) {
    check_questions(seed, gen::kAllShapes[seed % std::size(gen::kAllShapes)], 300);
  }
}

// Small and signed weights on trees long enough for questions on both sides
// of the direct array's bound (a box of 2^16 keys): the short questions'
// keys addressed directly, the long ones' hashed, in the same tables.
TEST(Differential, ManyQuestionsOfLongTreesWithSmallWeights) {
  for (std::uint64_t seed = 2984; seed < 3000; ++seed) {
    check_questions(seed, gen::kAllShapes[seed % std::size(gen::kAllShapes)], 400);
  }
}

// The first component and those of a thread's share of the tree or more
// met while the pieces are split on threads have their pairs found by the
// whole team, the loops shared with whichever threads are free at the time;
// the smaller ones beside them on the thread that took them. The team cuts
// large subtrees into pieces of a vertex or more, or of four or more, the
// smaller subtrees then walked with the head above them.
TEST(Differential, MidSizeTreesWithLargeComponentsSharedByTheTeam) {
  for (const std::uint32_t piece_vertices : {1u, 4u}) {
    SCOPED_TRACE(testing::Message() << "pieces of " << piece_vertices << " vertices or more");
    const test::TuningOverride shared_from_a_share([piece_vertices](Tuning& t) {
      t.team_pairs_from_tasks = 1;
      t.shared_component_shares = 1;
      t.shared_subtree_vertices = 1;
      t.team_piece_vertices = piece_vertices;
    });
    for (std::uint64_t seed = 3100; seed < 3124; ++seed) {
      const gen::Shape shape = gen::kAllShapes[seed % std::size(gen::kAllShapes)];
      check_against_brute_force(seed, shape, 300);
      if (seed % 4 == 0) check_questions(seed, shape, 200);
    }
  }
}

TEST(Differential, SmallTreesOfEveryShape) {
  for (std::uint64_t seed = 0; seed < 480; ++seed) {
    const gen::Shape shape = gen::kAllShapes[seed % std::size(gen::kAllShapes)];
    const std::int32_t n = 1 + static_cast<std::int32_t>((seed * 7919) % 48);
    check_against_brute_force(seed, shape, n);
  }
}

TEST(Differential, MidSizeTreesOfEveryShape) {
  for (std::uint64_t seed = 1000; seed < 1048; ++seed) {
    check_against_brute_force(seed, gen::kAllShapes[seed % std::size(gen::kAllShapes)], 400);
  }
}

}  // namespace
}  // namespace vorlin::internal

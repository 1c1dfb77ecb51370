// Pairs between ends of a kind (the leaves, listed vertices) against the
// brute force filtered to the same ends, in the width of sums the file is
// compiled in: many questions at once and one alone, pair, path and count,
// on one thread and on several with every piece a task, and with the first
// components' pairs found by the whole team.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "built_trees.hpp"
#include "differential_checks.hpp"
#include "lib/solve.hpp"
#include "read/token_scanner.hpp"
#include "reference.hpp"
#include "tree/end_flags.hpp"
#include "tree_gen.hpp"
#include "tuning_override.hpp"
#include "util/end_set.hpp"
#include "width_suite.hpp"

namespace vorlin::internal {
namespace {

struct Ends {
  std::string name;
  EndSet set;
  std::set<std::int32_t> ids;
};

Ends listed(std::string name, const std::vector<std::int32_t>& ids) {
  Ends ends{std::move(name), {}, {ids.begin(), ids.end()}};
  set_listed_ends(ends.set, ids, 1);
  return ends;
}

// The leaves; a third of the vertices, some listed twice; one vertex; none;
// and every vertex listed, which must answer as no restriction does.
std::vector<Ends> end_sets_for(const gen::GenTree& tree, std::mt19937_64& rng) {
  std::set<std::int32_t> all;
  for (const gen::GenEdge& e : tree.edges) all.insert({e.u, e.v});
  if (tree.n == 1) all.insert(1);
  const std::vector<std::int32_t> ids(all.begin(), all.end());
  std::vector<std::int32_t> third;
  for (const std::int32_t id : ids) {
    if (rng() % 3 == 0) third.push_back(id);
  }
  if (!third.empty()) third.push_back(third[rng() % third.size()]);
  std::shuffle(third.begin(), third.end(), rng);
  Ends leaves{"leaves", {EndSet::Kind::leaves, {}, {}, 0}, test::leaves_of(tree)};
  return {leaves, listed("a third", third), listed("one", {ids[rng() % ids.size()]}),
          listed("none", {}), listed("every vertex", ids)};
}

// The differential questions, and some planted on paths between two ends.
std::vector<Question> questions_between(const gen::GenTree& tree, const Ends& ends,
                                        std::mt19937_64& rng) {
  std::vector<Question> questions = test::questions_for(tree, rng);
  const std::vector<std::int32_t> ids(ends.ids.begin(), ends.ids.end());
  for (int i = 0; i < 4 && ids.size() >= 2; ++i) {
    const std::int32_t a = ids[rng() % ids.size()];
    const std::int32_t b = ids[rng() % ids.size()];
    if (a == b) continue;
    // Sums stay within 64 bits: the trees' weights are of 32.
    const gen::PathFact path = test::path_between(tree, a, b);
    questions.push_back({static_cast<std::int64_t>(path.sum), path.len});
  }
  return questions;
}

void check_ends(std::uint64_t seed, gen::Shape shape, std::int32_t n) {
  std::mt19937_64 rng(seed);
  const std::int64_t low = seed % 2 == 0 ? 0 : -3;
  gen::GenTree tree = gen::make_tree(shape, n, low, 3, rng);
  if (seed % 3 == 1) gen::scatter_ids(tree, rng);
  SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << gen::shape_name(shape) << ", n "
                                  << n);
  const std::string text = gen::render(tree, {0, 0});
  TokenScanner scanner = TokenScanner::over_text(text);
  const test::Input input = test::read_and_build(scanner, "vorlin.in");
  for (const Ends& ends : end_sets_for(tree, rng)) {
    SCOPED_TRACE("ends: " + ends.name);
    const std::vector<Question> questions = questions_between(tree, ends, rng);
    std::vector<test::Expected> expected;
    for (const Question& q : questions) {
      expected.push_back(test::brute_force_between(tree, q.NS, q.NL, ends.ids));
    }
    for (const test::SearchRun& run : test::kRuns) {
      SCOPED_TRACE(testing::Message()
                   << run.threads << " threads, packed from " << run.packed_from);
      const test::TuningOverride tuned = test::tuned_for(run);
      const std::vector<Outcome> outcomes =
          solve(input.tree, questions, true, true, run.threads, nullptr, ends.set);
      test::check_outcomes(tree, questions, expected, outcomes);
      // One question alone pairs the centroid with its partners as the walk
      // meets them.
      const std::size_t last = questions.size() - 1;
      const std::vector<Outcome> alone =
          solve(input.tree, {&questions[last], 1}, true, true, run.threads, nullptr, ends.set);
      test::check_outcomes(tree, {&questions[last], 1}, {&expected[last], 1}, alone);
    }
  }
}

TEST(VORLIN_WIDTH_SUITE(Ends), SmallTreesOfEveryShape) {
  for (std::uint64_t seed = 0; seed < 160; ++seed) {
    const gen::Shape shape = gen::kAllShapes[seed % std::size(gen::kAllShapes)];
    check_ends(seed, shape, 1 + static_cast<std::int32_t>((seed * 7919) % 40));
  }
}

TEST(VORLIN_WIDTH_SUITE(Ends), MidSizeTreesSharedByTheTeam) {
  for (const std::uint32_t piece_vertices : {1u, 4u}) {
    SCOPED_TRACE(testing::Message() << "pieces of " << piece_vertices << " vertices or more");
    const test::TuningOverride shared = test::shared_by_the_team(piece_vertices);
    for (std::uint64_t seed = 500; seed < 508; ++seed) {
      check_ends(seed, gen::kAllShapes[seed % std::size(gen::kAllShapes)], 200);
    }
  }
}

// Listed ids the tree does not have: all of them named, whichever way the
// ids are kept (bits, or sorted when too sparse for them).
TEST(VORLIN_WIDTH_SUITE(Ends), UnknownIdsAreNamed) {
  const BuiltTree tree = test::tree_of(3, {{1, 2, 5}, {2, 3, 5}});
  for (const std::vector<std::int32_t>& ids :
       {std::vector<std::int32_t>{3, 9, 1, 7, 9}, std::vector<std::int32_t>{2147483647, 3, 7}}) {
    EndSet set;
    set_listed_ends(set, ids, 1);
    try {
      end_flags(tree, set, 1);
      ADD_FAILURE() << "no fault";
    } catch (const UnknownEnd& unknown) {
      std::vector<std::int32_t> missing;
      for (const std::int32_t id : ids) {
        if (id > 3) missing.push_back(id);
      }
      std::sort(missing.begin(), missing.end());
      missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
      EXPECT_EQ(unknown.ids, missing);
    }
  }
}

}  // namespace
}  // namespace vorlin::internal

// --pairs: the smallest qualifying pairs listed, against the brute force's
// sorted list cut to as many, in the width of sums the file is compiled in:
// many questions and one, with counts and paths and without, between ends,
// on one thread and on several with every piece a task, and with the first
// components' pairs found by the whole team; and a star whose pairs far
// outnumber those listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "built_trees.hpp"
#include "differential_checks.hpp"
#include "lib/solve.hpp"
#include "read/token_scanner.hpp"
#include "reference.hpp"
#include "tree_gen.hpp"
#include "tuning_override.hpp"
#include "util/end_set.hpp"
#include "width_suite.hpp"

namespace vorlin::internal {
namespace {

// Fewer than most pairs, as many as some, and all.
constexpr PairCount kListed[] = {1, 2, 5, kAllPairs};

// The tree's questions, all at once and the last alone (whose walks pair
// the centroid as they meet its partners), listed as kListed says, every
// vertex an end or only the leaves.
void check_tree(std::uint64_t seed, gen::Shape shape, std::int32_t n) {
  std::mt19937_64 rng(seed);
  // Few weights make many pairs of one key.
  gen::GenTree tree = gen::make_tree(shape, n, seed % 2 == 0 ? 0 : -1, 2, rng);
  if (seed % 3 == 1) gen::scatter_ids(tree, rng);
  SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << gen::shape_name(shape) << ", n "
                                  << n);
  std::vector<Question> questions = test::questions_for(tree, rng);
  for (int i = 0; i < 3; ++i) {
    questions.push_back(
        {static_cast<RequiredSum>(rng() % 5), static_cast<EdgeCount>(1 + rng() % 4)});
  }
  const std::string text = gen::render(tree, {0, 0});
  TokenScanner scanner = TokenScanner::over_text(text);
  const test::Input input = test::read_and_build(scanner, "vorlin.in");
  const std::set<std::int32_t> leaves = test::leaves_of(tree);
  const EndSet leaf_set{EndSet::Kind::leaves, {}, {}, 0};
  for (const bool only_leaves : {false, true}) {
    SCOPED_TRACE(only_leaves ? "leaves" : "every vertex");
    const std::set<std::int32_t>* ends = only_leaves ? &leaves : nullptr;
    const EndSet& set = only_leaves ? leaf_set : EndSet{};
    std::vector<std::vector<test::Pair>> all_of;
    for (const Question& q : questions) all_of.push_back(test::all_pairs(tree, q.NS, q.NL, ends));
    const std::span<const std::vector<test::Pair>> all_of_last(&all_of.back(), 1);
    for (const test::SearchRun& run : test::kRuns) {
      SCOPED_TRACE(testing::Message()
                   << run.threads << " threads, packed from " << run.packed_from);
      const test::TuningOverride tuned = test::tuned_for(run);
      for (const PairCount most : kListed) {
        for (const bool counted : {false, true}) {
          const std::vector<Outcome> outcomes =
              solve(input.tree, questions, counted, counted, run.threads, nullptr, set, most);
          test::check_listed(tree, questions, all_of, most, counted, outcomes);
          const std::span<const Question> last(&questions.back(), 1);
          test::check_listed(
              tree, last, all_of_last, most, counted,
              solve(input.tree, last, counted, counted, run.threads, nullptr, set, most));
        }
      }
    }
  }
}

TEST(VORLIN_WIDTH_SUITE(Listing), SmallTreesOfEveryShape) {
  for (std::uint64_t seed = 0; seed < 60; ++seed) {
    const gen::Shape shape = gen::kAllShapes[seed % std::size(gen::kAllShapes)];
    check_tree(seed, shape, 1 + static_cast<std::int32_t>((seed * 7919) % 40));
  }
}

TEST(VORLIN_WIDTH_SUITE(Listing), MidSizeTreesSharedByTheTeam) {
  for (const std::uint32_t piece_vertices : {1u, 4u}) {
    SCOPED_TRACE(testing::Message() << "pieces of " << piece_vertices << " vertices or more");
    const test::TuningOverride shared = test::shared_by_the_team(piece_vertices);
    for (std::uint64_t seed = 700; seed < 705; ++seed) {
      check_tree(seed, gen::kAllShapes[seed % std::size(gen::kAllShapes)], 120);
    }
  }
}

// A star of 3,000 leaves of one weight has 4,498,500 pairs of two edges, of
// which the first few thousand are asked for: the smallest leaf with every
// other, then the next leaf with those above it. The edges come shuffled,
// so that the order is the ids' and not the tree's.
TEST(VORLIN_WIDTH_SUITE(Listing), StarListsItsFirstPairsOfMillions) {
  constexpr std::int32_t kLeaves = 3000;
  std::mt19937_64 rng(11);
  std::vector<std::array<std::int32_t, 3>> edges;
  for (std::int32_t leaf = 2; leaf <= kLeaves + 1; ++leaf) edges.push_back({1, leaf, 7});
  std::shuffle(edges.begin(), edges.end(), rng);
  const BuiltTree tree = test::tree_of(kLeaves + 1, edges);
  const PairCount most = kLeaves + 500;
  std::vector<test::Pair> expected;
  for (std::int32_t a = 2; expected.size() < most; ++a) {
    for (std::int32_t b = a + 1; b <= kLeaves + 1 && expected.size() < most; ++b) {
      expected.emplace_back(a, b);
    }
  }
  const Question question{14, 2};
  const auto check = [&](bool team) {
    for (const int threads : {1, 2, 8}) {
      SCOPED_TRACE(testing::Message() << threads << " threads" << (team ? ", the team's" : ""));
      const test::TuningOverride tuned = test::tuned_for({threads, SIZE_MAX});
      for (const bool counted : {false, true}) {
        const std::vector<Outcome> outcomes =
            solve(tree, {&question, 1}, counted, false, threads, nullptr, {}, most);
        EXPECT_EQ(outcomes[0].pairs, expected);
        if (counted) {
          EXPECT_EQ(outcomes[0].count, PairCount{kLeaves} * (kLeaves - 1) / 2);
        }
      }
    }
  };
  check(false);
  // The team deals the leaves into parts, each listing its own.
  const test::TuningOverride shared = test::shared_by_the_team(1);
  check(true);
}

}  // namespace
}  // namespace vorlin::internal

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <vector>

#include "built_trees.hpp"
#include "fixtures.hpp"
#include "lib/solve.hpp"
#include "search/state.hpp"
#include "search/stop_request.hpp"
#include "width_suite.hpp"

namespace vorlin::internal {
namespace {

using Pair = std::pair<std::int32_t, std::int32_t>;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct SearchCase {
  const char* name;
  BuiltTree tree;
  std::int32_t NS, NL;
  Pair expected;
};

void PrintTo(const SearchCase& c, std::ostream* os) {
  *os << c.name;
}

// The suite's name in this width (width_suite.hpp), as one identifier:
// INSTANTIATE_TEST_SUITE_P pastes it into others.
#define VORLIN_GET_TEST VORLIN_WIDTH_SUITE(GetTest)

class VORLIN_GET_TEST : public ::testing::TestWithParam<SearchCase> {};

TEST_P(VORLIN_GET_TEST, FindsTheSmallestQualifyingPair) {
  const SearchCase& c = GetParam();
  load(c.tree, c.NS, c.NL);
  get(1);
  EXPECT_EQ(ans, c.expected);
  EXPECT_TRUE(have.empty());
  EXPECT_TRUE(nw.empty());
  for (std::int32_t v = 1; v <= n; ++v) EXPECT_EQ(del[v], 1) << "vertex " << v << " not removed";
}

// Two paths off vertex 1: 1-2-3-4 and 1-5-6-7. Entered at 1, the first
// centroid is 2, as a subtree of exactly half the vertices is descended into.
const BuiltTree kSpider =
    test::tree_of(7, {{1, 2, 1}, {2, 3, 2}, {3, 4, 3}, {1, 5, 10}, {5, 6, 20}, {6, 7, 30}});

INSTANTIATE_TEST_SUITE_P(
    Fixtures, VORLIN_GET_TEST,
    ::testing::Values(
        SearchCase{"single_vertex", test::tree_of(1, {}), 5, 3, {0, 0}},
        SearchCase{"two_vertices", test::tree_of(2, {{1, 2, 7}}), 7, 1, {1, 2}},
        SearchCase{
            "path_through_end_centroid", test::tree_of(3, {{1, 2, 1}, {2, 3, 2}}), 3, 2, {1, 3}},
        // 3-4 (weight 3) lies inside the first centroid's subtree 3-4.
        SearchCase{"pair_inside_one_subtree", kSpider, 3, 1, {3, 4}},
        // 3-2-1-5-6 crosses centroid 2: 2 + 1 + 10 + 20 = 33 over 4 edges.
        SearchCase{"pair_through_centroid", kSpider, 33, 4, {3, 6}},
        SearchCase{"centroid_with_a_subtree_vertex", kSpider, 1, 1, {1, 2}},
        SearchCase{"smallest_of_several",
                   test::tree_of(6, {{4, 5, 1}, {5, 6, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}}),
                   2,
                   2,
                   {1, 3}},
        SearchCase{"nothing_qualifies", kSpider, 4, 1, {0, 0}},
        SearchCase{"too_many_edges", kSpider, 66, 7, {0, 0}},
        // Centroid 2 leaves 3-4, too small for 3 edges, and 1-5-6-7, whose
        // 10 + 20 + 30 is the answer: the small piece is passed over whole.
        SearchCase{"piece_too_small_beside_the_answer", kSpider, 60, 3, {1, 7}},
        // Centroid 1's walks stop 3 edges down each leg, so they see no
        // leg whole: 2-3-4-5 (2 + 3 + 4) must still be split for its pair.
        SearchCase{"pair_inside_a_leg_longer_than_the_walks",
                   test::tree_of(13, {{1, 2, 1},
                                      {2, 3, 2},
                                      {3, 4, 3},
                                      {4, 5, 4},
                                      {1, 6, 100},
                                      {6, 7, 100},
                                      {7, 8, 100},
                                      {8, 9, 100},
                                      {1, 10, 1000},
                                      {10, 11, 1000},
                                      {11, 12, 1000},
                                      {12, 13, 1000}}),
                   9,
                   3,
                   {2, 5}},
        SearchCase{"negative_edge_count", kSpider, 1, -1, {0, 0}},
        SearchCase{"zero_and_negative_weights",
                   test::tree_of(4, {{1, 2, 0}, {2, 3, -5}, {3, 4, 5}}),
                   0,
                   3,
                   {1, 4}},
        // 32-bit sums would wrap to -2 here and report a pair that is not there.
        SearchCase{
            "sums_do_not_wrap", test::tree_of(3, {{1, 2, kMax}, {2, 3, kMax}}), -2, 2, {0, 0}},
        SearchCase{"sums_beyond_32_bits_never_match_32_bit_targets",
                   test::tree_of(3, {{1, 2, kMax}, {2, 3, 1}}),
                   std::numeric_limits<std::int32_t>::min(),
                   2,
                   {0, 0}}),
    [](const auto& param) { return param.param.name; });

TEST(VORLIN_WIDTH_SUITE(Get), AnswersInTheInputsIds) {
  // Dense vertices 1..3 carry the ids 900, 5 and 40: a path 900-5-40.
  BuiltTree tree = test::tree_of(3, {{1, 2, 4}, {2, 3, 6}});
  tree.id_of = {0, 900, 5, 40};
  load(tree, 10, 2);
  get(1);
  EXPECT_EQ(ans, (Pair{40, 900}));
}

// A search whose caller asked it to stop splits nothing more: the spider's
// pairs go unfound, and `solve` says so rather than answer "0 0".
TEST(VORLIN_WIDTH_SUITE(Get), StopsWhenAsked) {
  const std::atomic<bool> stop{true};
  {
    const WatchedStop watched(&stop);
    load(kSpider, 33, 4);
    get(1);
    EXPECT_EQ(ans, (Pair{0, 0}));
  }
  const Question questions[] = {{33, 4}, {1, 1}};
  EXPECT_THROW(solve(kSpider, questions, true, true, 1, &stop), SearchStopped);
  const std::atomic<bool> go_on{false};
  const std::vector<Outcome> outcomes = solve(kSpider, questions, true, true, 1, &go_on);
  EXPECT_EQ(outcomes[0].answer, (Pair{3, 6}));
  EXPECT_EQ(outcomes[1].answer, (Pair{1, 2}));
}

}  // namespace
}  // namespace vorlin::internal

// The walk between the answer's two ends on small trees whose shapes make a
// walk wander into other branches before it meets the far end.
#include "tree/tree_path.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "built_trees.hpp"
#include "fixtures.hpp"

namespace vorlin::internal {
namespace {

struct PathCase {
  const char* name;
  std::int32_t n;
  std::vector<std::array<std::int32_t, 3>> edges;
  std::int32_t from, to;
  std::vector<std::int32_t> path;
};

void PrintTo(const PathCase& c, std::ostream* os) {
  *os << c.name;
}

class TreePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(TreePathTest, RunsFromOneEndToTheOther) {
  const PathCase& c = GetParam();
  const BuiltTree tree = test::tree_of(c.n, c.edges);
  // Each tree here is numbered in its own pre-order: dense vertices are ids.
  for (std::int32_t v = 1; v <= c.n; ++v) ASSERT_EQ(tree.id_of[v], v);
  EXPECT_EQ(tree_path(tree.links, c.from, c.to), c.path);
}

// 1 has branches 2-3-4 and 5-6; 6 also leads to 7 and 8.
const std::vector<std::array<std::int32_t, 3>> kBranchy = {
    {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {1, 5, 1}, {5, 6, 1}, {6, 7, 1}, {6, 8, 1}};

INSTANTIATE_TEST_SUITE_P(
    Trees, TreePathTest,
    ::testing::Values(PathCase{"single_vertex", 1, {}, 1, 1, {1}},
                      PathCase{"same_end_twice", 3, {{1, 2, 5}, {2, 3, 5}}, 2, 2, {2}},
                      PathCase{"one_edge", 2, {{2, 1, 5}}, 1, 2, {1, 2}},
                      PathCase{"chain_forward", 3, {{1, 2, 5}, {2, 3, 5}}, 1, 3, {1, 2, 3}},
                      PathCase{"chain_backward", 3, {{1, 2, 5}, {2, 3, 5}}, 3, 1, {3, 2, 1}},
                      PathCase{"leaf_to_leaf_over_the_centre",
                               5,
                               {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}},
                               2,
                               5,
                               {2, 1, 5}},
                      PathCase{"past_dead_ends", 8, kBranchy, 4, 7, {4, 3, 2, 1, 5, 6, 7}},
                      PathCase{"between_siblings", 8, kBranchy, 8, 7, {8, 6, 7}},
                      PathCase{"down_one_branch", 8, kBranchy, 1, 4, {1, 2, 3, 4}}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace vorlin::internal

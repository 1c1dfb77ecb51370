/*
 * Checks how a component is sized and which vertex is picked as its centroid, on trees of up to
 * five vertices. Each case works on the search's shared state in a fixed order: load the tree,
 * mark removed vertices in del, run make_size, set ROOT, then call find_start from the same
 * vertex.
 */
#include <gtest/gtest.h>

#include <vector>

#include "built_trees.hpp"
#include "fixtures.hpp"
#include "search/decompose.hpp"

namespace vorlin::internal {
namespace {

struct CentroidCase {
  const char* name;
  BuiltTree tree;
  std::int32_t start;
  std::vector<std::int32_t> removed;  // vertices already taken as centroids
  std::int32_t component_size;
  std::int32_t centroid;
};

void PrintTo(const CentroidCase& c, std::ostream* os) {
  *os << c.name;
}

class FindStartTest : public ::testing::TestWithParam<CentroidCase> {};

TEST_P(FindStartTest, SizesTheComponentAndPicksItsCentroid) {
  const CentroidCase& c = GetParam();
  load(c.tree, 0, 1);
  // Removed vertices bound the component: on kPath5 with 3 removed, a start at 4 reaches only 4
  // and 5, hence size 2.
  for (std::int32_t v : c.removed) del[v] = 1;
  EXPECT_EQ(make_size(c.start, -1), c.component_size);
  ROOT = c.start;
  EXPECT_EQ(find_start(c.start, -1), c.centroid);
}

const BuiltTree kStar = test::tree_of(5, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}});
const BuiltTree kPath4 = test::tree_of(4, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}});
const BuiltTree kPath5 = test::tree_of(5, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}});

// The expected centroids fit a walk that enters a subtree of at least half the component, rounded
// down. On kPath5 from 1 that half is 2: vertex 4, with a subtree of 2, is entered and 5, with 1,
// is not, so 4 is expected.
INSTANTIATE_TEST_SUITE_P(
    Shapes, FindStartTest,
    ::testing::Values(
        CentroidCase{"single_vertex", test::tree_of(1, {}), 1, {}, 1, 1},
        CentroidCase{"two_vertices_take_the_other", test::tree_of(2, {{1, 2, 7}}), 1, {}, 2, 2},
        CentroidCase{"star_at_centre", kStar, 1, {}, 5, 1},
        CentroidCase{"star_at_leaf", kStar, 3, {}, 5, 1},
        CentroidCase{"path3_from_end_takes_other_end",
                     test::tree_of(3, {{1, 2, 1}, {2, 3, 1}}),
                     1,
                     {},
                     3,
                     3},
        CentroidCase{"path4_from_end", kPath4, 1, {}, 4, 3},
        CentroidCase{"path5_from_end_takes_fourth", kPath5, 1, {}, 5, 4},
        CentroidCase{"removed_vertex_splits_path", kPath5, 4, {3}, 2, 5},
        CentroidCase{"isolated_by_removals", kStar, 2, {1}, 1, 2}),
    [](const auto& param) { return param.param.name; });

TEST(MakeSize, StoresEverySubtreeSize) {
  load(kPath4, 0, 1);
  make_size(1, -1);
  // Vertices count from 1, so S[0] is skipped.
  EXPECT_EQ((std::vector<std::int32_t>(S.begin() + 1, S.end())),
            (std::vector<std::int32_t>{4, 3, 2, 1}));
}

}  // namespace
}  // namespace vorlin::internal

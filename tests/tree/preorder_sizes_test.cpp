#include "tree/preorder_sizes.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "fixtures.hpp"
#include "tree/relabel.hpp"
#include "tree_gen.hpp"
#include "tuning_override.hpp"

namespace vorlin {
namespace {

// The sizes read off the lists against those the renumbering's walk gives
// on the way through two sorts. Many threads on few vertices put runs of a
// handful of vertices side by side, so that links reach across many runs:
// a path's every vertex is a last child, a broom's and a caterpillar's
// chains cross the runs at their spines.
TEST(PreorderSizes, MatchTheWalksSizesOnEveryShapeAndTeam) {
  std::mt19937_64 rng(21);
  for (const gen::Shape shape : gen::kAllShapes) {
    for (const std::int32_t n : {1, 2, 3, 17, 3000}) {
      SCOPED_TRACE(std::string(gen::shape_name(shape)) + " " + std::to_string(n));
      const gen::GenTree made = gen::make_tree(shape, n, -5, 5, rng);
      std::vector<std::array<std::int32_t, 3>> edges;
      for (const gen::GenEdge& e : made.edges) edges.push_back({e.u, e.v, e.w});
      EdgeList list = test::edge_list_of(n, edges);
      Tree tree;
      {
        const test::TuningOverride two_sorts(
            [](Tuning& t) { t.copied_lists = t.copied_lists_alone = SIZE_MAX; });
        ASSERT_TRUE(relabel_preorder(list, tree, 1));
      }
      for (const int threads : {1, 2, 3, 15, 64}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        EXPECT_EQ(preorder_sizes(tree.lists, static_cast<std::size_t>(n), threads, true),
                  tree.sizes);
      }
    }
  }
}

}  // namespace
}  // namespace vorlin

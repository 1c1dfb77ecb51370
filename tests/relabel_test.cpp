#include "search/relabel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <unordered_map>

#include "fixtures.hpp"
#include "tree_gen.hpp"

namespace vorlin {
namespace {

// The renumbering against the plain recursive definition: numbers in
// depth-first pre-order from vertex 1, each list walked in input order;
// every list keeps its entries, renamed, in that order; sizes are those of
// the subtrees hanging from vertex 1.
TEST(RelabelPreorder, MatchesARecursivePreorderWalkOnEveryShape) {
  std::mt19937_64 rng(11);
  for (const gen::Shape shape : gen::kAllShapes) {
    for (const std::int32_t n : {1, 2, 3, 8, 61}) {
      SCOPED_TRACE(std::string(gen::shape_name(shape)) + " " + std::to_string(n));
      const gen::GenTree made = gen::make_tree(shape, n, -5, 5, rng);
      std::vector<std::array<std::int32_t, 3>> edges;
      for (const gen::GenEdge& e : made.edges) edges.push_back({e.u, e.v, e.w});
      const Tree input = test::tree_of(n, edges);
      AdjacencyLists before;
      before.build(n, input.edges);

      std::vector<std::int32_t> number(static_cast<std::size_t>(n) + 1, 0);
      std::vector<std::int32_t> size(static_cast<std::size_t>(n) + 1, 0);
      std::int32_t next = 0;
      const std::function<void(std::int32_t, std::int32_t)> visit = [&](std::int32_t u,
                                                                        std::int32_t above) {
        number[u] = ++next;
        size[u] = 1;
        for (const auto& [v, w] : before[u]) {
          if (v == above) continue;
          visit(v, u);
          size[u] += size[v];
        }
      };
      visit(input.search_start, 0);

      Tree tree = input;
      ASSERT_TRUE(relabel_preorder(tree));
      EXPECT_EQ(tree.search_start, 1);
      EXPECT_TRUE(tree.edges.empty());
      ASSERT_EQ(tree.vertex_count(), n);
      ASSERT_EQ(tree.sizes.size(), static_cast<std::size_t>(n) + 1);
      for (std::int32_t u = 1; u <= n; ++u) {
        const std::int32_t now = number[u];
        EXPECT_EQ(tree.id_of[now], input.id_of[u]);
        EXPECT_EQ(tree.sizes[now], size[u]);
        const auto was = before[u];
        const auto is = tree.lists[now];
        ASSERT_EQ(is.size(), was.size());
        for (std::size_t i = 0; i < was.size(); ++i) {
          EXPECT_EQ(is[i], (Adjacency{number[was[i].neighbour], was[i].weight}));
        }
      }
    }
  }
}

TEST(RelabelPreorder, RefusesWhatIsNoTreeAndLeavesItAsItWas) {
  // As many edges as a tree has, but with a cycle, an edge given twice, or
  // the start cut off.
  const std::vector<std::vector<std::array<std::int32_t, 3>>> cases = {
      {{1, 2, 1}, {3, 4, 1}, {4, 5, 1}, {5, 3, 1}},
      {{1, 2, 1}, {3, 4, 1}, {4, 5, 1}, {4, 3, 1}},
      {{1, 2, 1}, {2, 1, 1}, {2, 3, 1}, {4, 5, 1}},
      {{2, 3, 1}, {3, 4, 1}, {4, 2, 1}, {4, 5, 1}},
      // Edges given twice where a walk that met the doubled vertex twice
      // would still count five vertices.
      {{1, 2, 1}, {1, 2, 1}, {2, 3, 1}, {4, 5, 1}},
      {{1, 2, 1}, {2, 1, 1}, {1, 3, 1}, {1, 4, 1}},
      {{1, 2, 1}, {2, 3, 1}, {3, 1, 1}, {4, 5, 1}},
  };
  for (const auto& edges : cases) {
    Tree tree = test::tree_of(5, edges);
    const std::vector<Edge> given = tree.edges;
    const std::vector<std::int32_t> ids = tree.id_of;
    EXPECT_FALSE(relabel_preorder(tree));
    ASSERT_EQ(tree.edges.size(), given.size());
    for (std::size_t i = 0; i < given.size(); ++i) {
      EXPECT_EQ(tree.edges[i].u, given[i].u);
      EXPECT_EQ(tree.edges[i].v, given[i].v);
    }
    EXPECT_EQ(tree.id_of, ids);
    EXPECT_TRUE(tree.lists.empty());
  }
}

// On several threads the lists, the numbers, the sizes and the ids are the
// ones a single thread gives, on trees past the size where the sorts split
// over threads, including a star, whose one vertex holds half the entries.
TEST(RelabelPreorder, SameTreeOnAnyNumberOfThreads) {
  std::mt19937_64 rng(12);
  const std::int32_t n = static_cast<std::int32_t>(kParallelSortEdges) + 1000;
  for (const gen::Shape shape : {gen::Shape::random, gen::Shape::path, gen::Shape::star}) {
    SCOPED_TRACE(gen::shape_name(shape));
    gen::GenTree made = gen::make_tree(shape, n, -5, 5, rng);
    gen::scatter_ids(made, rng);
    Tree input;
    std::unordered_map<std::int32_t, std::int32_t> index;
    const auto dense = [&](std::int32_t id) {
      const auto [at, fresh] = index.try_emplace(id, static_cast<std::int32_t>(input.id_of.size()));
      if (fresh) input.id_of.push_back(id);
      if (fresh && id == 1) input.search_start = at->second;
      return at->second;
    };
    for (const gen::GenEdge& e : made.edges) input.edges.push_back({dense(e.u), dense(e.v), e.w});
    Tree one = input;
    ASSERT_TRUE(relabel_preorder(one, 1));
    for (const int threads : {2, 7, 15}) {
      SCOPED_TRACE(threads);
      Tree many = input;
      ASSERT_TRUE(relabel_preorder(many, threads));
      EXPECT_EQ(many.id_of, one.id_of);
      EXPECT_EQ(many.sizes, one.sizes);
      for (std::int32_t v = 1; v <= n; ++v) {
        const auto a = many.lists[v];
        const auto b = one.lists[v];
        ASSERT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << "vertex " << v;
      }
    }
  }
}

}  // namespace
}  // namespace vorlin

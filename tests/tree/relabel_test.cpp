#include "tree/relabel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <unordered_map>

#include "fixtures.hpp"
#include "tree_gen.hpp"
#include "tuning_override.hpp"

namespace vorlin {
namespace {

// The edges {u, v, w} of a generated tree of `shape` on ids 1..n, weights
// -5 to 5.
std::vector<std::array<std::int32_t, 3>> generated_edges(gen::Shape shape, std::int32_t n,
                                                         std::mt19937_64& rng) {
  const gen::GenTree made = gen::make_tree(shape, n, -5, 5, rng);
  std::vector<std::array<std::int32_t, 3>> edges;
  for (const gen::GenEdge& e : made.edges) edges.push_back({e.u, e.v, e.w});
  return edges;
}

// Lowers the sizes from which relabel_preorder shares its passes among
// threads: trees of a few vertices then take the shared paths, levels of
// three or more vertices included, while levels of one or two (a path's)
// still go one by one. It takes the way through copied lists, or the one
// through two sorts, at any size, sorts in `sort_groups` groups of
// buckets, and on the way through copied lists reads the sizes off the new
// lists or keeps them from the walk; the pages of the tables spent on the
// way are handed back as soon as they can be.
void share_from_few_vertices(Tuning& t, bool copied_lists, std::size_t sort_groups,
                             bool sizes_from_lists) {
  t.sizes_from_lists = sizes_from_lists ? 0 : SIZE_MAX;
  t.parallel_sort_edges = 1;
  t.grouped_sort_edges = 1;
  t.sort_groups = sort_groups;
  t.release_every = 1;
  t.wide_level = 3;
  t.parallel_vertices = 1;
  t.copied_lists = t.copied_lists_alone = copied_lists ? 0 : SIZE_MAX;
}

// The ways a test runs the renumbering: on one thread as the program does,
// and on several with every pass shared, on teams larger than some levels,
// each way through the lists, the shared sort in one group of buckets or
// in several (more groups than buckets too), the sizes each way.
struct Setting {
  int threads;
  bool shared_from_few;
  bool copied_lists;
  std::size_t sort_groups = 1;
  bool sizes_from_lists = true;
};
constexpr Setting kSettings[] = {
    {1, false, false},        {1, true, false},     {1, true, true},  {1, true, true, 1, false},
    {2, true, false},         {2, true, true},      {2, true, true, 64}, {7, true, false},
    {7, true, true},          {7, true, false, 3},  {8, true, true},  {15, true, false},
    {15, true, true},         {15, true, true, 4},  {15, true, true, 1, false}};

bool relabel_as(const Setting& run, EdgeList& list, Tree& tree) {
  if (!run.shared_from_few) return relabel_preorder(list, tree, run.threads);
  const test::TuningOverride shared(
      [&run](Tuning& t) {
        share_from_few_vertices(t, run.copied_lists, run.sort_groups, run.sizes_from_lists);
      });
  return relabel_preorder(list, tree, run.threads);
}

std::string run_name(const Setting& run) {
  return std::to_string(run.threads) + " threads" + (run.shared_from_few ? ", shared" : "") +
         (run.shared_from_few && run.copied_lists ? ", copied lists" : "") +
         (run.sort_groups > 1 ? ", " + std::to_string(run.sort_groups) + " sort groups" : "") +
         (run.shared_from_few && run.copied_lists && !run.sizes_from_lists ? ", walk's sizes"
                                                                            : "");
}

// The renumbering against the plain recursive definition: numbers in
// depth-first pre-order from vertex 1, each list walked in input order;
// every list keeps its entries, renamed, in that order; sizes are those of
// the subtrees hanging from vertex 1.
void expect_recursive_preorder(std::int32_t n,
                               const std::vector<std::array<std::int32_t, 3>>& edges) {
  const EdgeList input = test::edge_list_of(n, edges);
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

  for (const Setting& run : kSettings) {
    // Ids that are the indices take the renumbering's shortcut.
    for (const bool ids_are_indices : {false, true}) {
      SCOPED_TRACE(run_name(run) + (ids_are_indices ? ", ids are indices" : ""));
      EdgeList list = input;
      list.ids_are_indices = ids_are_indices;
      Tree tree;
      ASSERT_TRUE(relabel_as(run, list, tree));
      EXPECT_EQ(tree.search_start, 1);
      EXPECT_TRUE(list.edges.empty());
      ASSERT_EQ(tree.vertex_count(), n);
      ASSERT_EQ(tree.sizes.size(), static_cast<std::size_t>(n) + 1);
      for (std::int32_t u = 1; u <= n; ++u) {
        const std::int32_t now = number[u];
        ASSERT_EQ(tree.id_of[now], input.id_of[u]);
        ASSERT_EQ(tree.sizes[now], size[u]);
        const auto was = before[u];
        const auto is = tree.lists[now];
        ASSERT_EQ(is.size(), was.size());
        for (std::size_t i = 0; i < was.size(); ++i) {
          ASSERT_EQ(is[i], (Adjacency{number[was[i].neighbour], was[i].weight}));
        }
      }
    }
  }
}

TEST(RelabelPreorder, MatchesARecursivePreorderWalkOnEveryShape) {
  std::mt19937_64 rng(11);
  for (const gen::Shape shape : gen::kAllShapes) {
    for (const std::int32_t n : {1, 2, 3, 8, 61, 2000}) {
      SCOPED_TRACE(std::string(gen::shape_name(shape)) + " " + std::to_string(n));
      expect_recursive_preorder(n, generated_edges(shape, n, rng));
    }
  }
}

// Wide levels, which the threads sum up and number each on a run of its
// own, among narrow ones, which go one by one: runs of wide levels with a
// narrow waist between them, wide levels whose width all hangs from one
// vertex, and families of many leaves, which a cut between runs must not
// split.
TEST(RelabelPreorder, MatchesARecursivePreorderWalkAcrossRunsOfWideLevels) {
  struct Case {
    const char* name;
    std::int32_t top_depth;  // of a binary tree from vertex 1
    std::int32_t waist;      // vertices of a path from its last leaf
    std::int32_t bottom_depth;  // of a binary tree below the path
    std::int32_t fan;        // leaves on each vertex of the lower tree's last level
  };
  const Case cases[] = {
      {"two runs of wide levels", 6, 3, 7, 0},
      {"one family below the waist", 5, 4, 0, 400},
      {"wide levels all under one vertex", 1, 0, 8, 0},
      {"families of many leaves", 4, 1, 3, 37},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::array<std::int32_t, 3>> edges;
    std::int32_t n = 1;
    const auto add = [&](std::int32_t above) {
      ++n;
      edges.push_back({above, n, n % 7 - 3});
      return n;
    };
    // The last level of a binary tree of `depth` below the vertices of `level`.
    const auto binary = [&](std::vector<std::int32_t> level, std::int32_t depth) {
      for (std::int32_t d = 0; d < depth; ++d) {
        std::vector<std::int32_t> below;
        for (const std::int32_t u : level) {
          below.push_back(add(u));
          below.push_back(add(u));
        }
        level = below;
      }
      return level;
    };
    std::int32_t end = binary({1}, c.top_depth).back();
    for (std::int32_t i = 0; i < c.waist; ++i) end = add(end);
    for (const std::int32_t u : binary({end}, c.bottom_depth)) {
      for (std::int32_t i = 0; i < c.fan; ++i) add(u);
    }
    // Edges in an order of their own: lists are not built in walk order.
    std::mt19937_64 rng(13);
    std::shuffle(edges.begin(), edges.end(), rng);
    expect_recursive_preorder(n, edges);
  }
}

void expect_refused(const Setting& run, EdgeList list) {
  const std::vector<Edge> given = list.edges;
  const std::vector<std::int32_t> ids = list.id_of;
  Tree tree;
  EXPECT_FALSE(relabel_as(run, list, tree));
  ASSERT_EQ(list.edges.size(), given.size());
  for (std::size_t i = 0; i < given.size(); ++i) {
    EXPECT_EQ(list.edges[i].u, given[i].u);
    EXPECT_EQ(list.edges[i].v, given[i].v);
    EXPECT_EQ(list.edges[i].w, given[i].w);
  }
  EXPECT_EQ(list.id_of, ids);
  EXPECT_TRUE(tree.lists.empty());
  EXPECT_TRUE(tree.sizes.empty());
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
    for (const Setting& run : kSettings) {
      SCOPED_TRACE(run_name(run));
      expect_refused(run, test::edge_list_of(5, edges));
    }
  }
}

// The same faults far from the start, in levels wide enough to be walked on
// several threads, each taking the place of one edge of a real tree: an
// edge given twice and a triangle, both met by the walk (which would then
// meet more vertices than there are), and a triangle in a subtree cut off
// from the start (the walk meets fewer).
TEST(RelabelPreorder, RefusesFaultsDeepInWideLevels) {
  std::mt19937_64 rng(13);
  for (const gen::Shape shape : {gen::Shape::random, gen::Shape::binary, gen::Shape::caterpillar,
                                 gen::Shape::short_paths, gen::Shape::deep}) {
    SCOPED_TRACE(gen::shape_name(shape));
    const std::int32_t n = 3000;
    const std::vector<std::array<std::int32_t, 3>> edges = generated_edges(shape, n, rng);
    const EdgeList input = test::edge_list_of(n, edges);
    AdjacencyLists lists;
    lists.build(n, input.edges);
    // Parents and breadth-first order from vertex 1.
    std::vector<std::int32_t> parent(static_cast<std::size_t>(n) + 1, 0);
    std::vector<std::int32_t> order{1};
    for (std::size_t at = 0; at < order.size(); ++at) {
      for (const auto& [v, w] : lists[order[at]]) {
        if (v == parent[order[at]]) continue;
        parent[v] = order[at];
        order.push_back(v);
      }
    }
    ASSERT_EQ(order.size(), static_cast<std::size_t>(n));
    // x an eighth of the way down the order, with a child c and a grandchild g.
    std::int32_t x = 0, c = 0, g = 0;
    for (std::size_t at = order.size() / 8; at < order.size() && g == 0; ++at) {
      x = order[at];
      for (const auto& [v, w] : lists[x]) {
        if (v == parent[x]) continue;
        for (const auto& [k, kw] : lists[v]) {
          if (k != x) c = v, g = k;
        }
        if (g != 0) break;
      }
    }
    ASSERT_NE(g, 0);
    // A leaf the faults can cut off without touching them.
    std::int32_t leaf = 0;
    for (auto at = order.rbegin(); at != order.rend() && leaf == 0; ++at) {
      if (lists[*at].size() == 1 && *at != parent[x] && *at != x && *at != c && *at != g) {
        leaf = *at;
      }
    }
    ASSERT_NE(leaf, 0);
    const auto edge_of = [&](std::int32_t child) {
      for (std::size_t i = 0; i < edges.size(); ++i) {
        const auto [u, v, w] = edges[i];
        if ((u == child && v == parent[child]) || (v == child && u == parent[child])) return i;
      }
      return edges.size();
    };
    const std::array<std::int32_t, 3> x_to_c = edges[edge_of(c)];
    const struct {
      const char* name;
      std::size_t replaced;
      std::array<std::int32_t, 3> by;
    } faults[] = {
        {"edge given twice", edge_of(leaf), {x_to_c[1], x_to_c[0], 7}},
        {"triangle on the walk", edge_of(leaf), {parent[x], c, 7}},
        {"triangle cut off", edge_of(x), {g, x, 7}},
    };
    for (const auto& fault : faults) {
      SCOPED_TRACE(fault.name);
      std::vector<std::array<std::int32_t, 3>> broken = edges;
      ASSERT_LT(fault.replaced, broken.size());
      broken[fault.replaced] = fault.by;
      for (const Setting& run : kSettings) {
        SCOPED_TRACE(run_name(run));
        expect_refused(run, test::edge_list_of(n, broken));
      }
    }
  }
}

// On several threads the lists, the numbers, the sizes and the ids are the
// ones a single thread gives, on trees past the size where the sorts split
// over threads, including a star, whose one vertex holds half the entries.
TEST(RelabelPreorder, SameTreeOnAnyNumberOfThreads) {
  std::mt19937_64 rng(12);
  const std::int32_t n = static_cast<std::int32_t>(Tuning{}.parallel_sort_edges) + 1000;
  for (const gen::Shape shape : {gen::Shape::random, gen::Shape::path, gen::Shape::star,
                                 gen::Shape::binary, gen::Shape::broom}) {
    SCOPED_TRACE(gen::shape_name(shape));
    gen::GenTree made = gen::make_tree(shape, n, -5, 5, rng);
    gen::scatter_ids(made, rng);
    EdgeList input;
    std::unordered_map<std::int32_t, std::int32_t> index;
    const auto dense = [&](std::int32_t id) {
      const auto [at, fresh] = index.try_emplace(id, static_cast<std::int32_t>(input.id_of.size()));
      if (fresh) input.id_of.push_back(id);
      if (fresh && id == 1) input.search_start = at->second;
      return at->second;
    };
    for (const gen::GenEdge& e : made.edges) input.edges.push_back({dense(e.u), dense(e.v), e.w});
    EdgeList for_one = input;
    Tree one;
    ASSERT_TRUE(relabel_preorder(for_one, one, 1));
    for (const int threads : {2, 7, 15}) {
      SCOPED_TRACE(threads);
      EdgeList for_many = input;
      Tree many;
      ASSERT_TRUE(relabel_preorder(for_many, many, threads));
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

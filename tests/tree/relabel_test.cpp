#include "tree/relabel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <unordered_map>

#include "fixtures.hpp"
#include "tree_gen.hpp"
#include "tuning_override.hpp"

namespace vorlin::internal {
namespace {

// The edges {u, v, w} of a generated tree of `shape` on ids 1..n, weights
// -5 to 5.
std::vector<std::array<std::int32_t, 3>> generated_edges(gen::Shape shape, std::int32_t n,
                                                         std::mt19937_64& rng) {
  const gen::GenTree made = gen::make_tree(shape, n, -5, 5, rng);
  std::vector<std::array<std::int32_t, 3>> edges;
  for (const gen::GenEdge& e : made.edges)
    edges.push_back({e.u, e.v, static_cast<std::int32_t>(e.w)});
  return edges;
}

// Lowers the sizes from which relabel_preorder shares its passes among
// threads: trees of a few vertices then take the shared paths, levels of
// three or more vertices included, while levels of one or two (a path's)
// still go one by one. With `sort_groups` above one, the sort's buckets of
// more than a quarter of a thread's share of the ends share a room, in that
// many groups (the rest take the threads' own), and with one, every bucket
// takes its thread's own. It finds the weights of the edges up after the walk or in
// it.
void share_from_few_vertices(Tuning& t, std::size_t sort_groups, bool weights_apart) {
  t.weights_apart_vertices = weights_apart ? 0 : SIZE_MAX;
  t.parallel_sort_edges = 1;
  t.grouped_sort_edges = 1;
  t.sort_groups = sort_groups;
  t.sort_own_room_ends = sort_groups > 1 ? 0 : SIZE_MAX;
  t.wide_level = 3;
  t.parallel_vertices = 1;
}

// The ways a test runs the renumbering: on one thread as the program does,
// and on several with every pass shared, on teams larger than some levels,
// the shared sort in one group of buckets or in several (more groups than
// buckets too), the weights up found each way.
struct Setting {
  int threads;
  bool shared_from_few;
  std::size_t sort_groups = 1;
  bool weights_apart = false;
};
constexpr Setting kSettings[] = {{1, false},    {1, true},          {1, true, 1, true},
                                 {2, true},     {2, true, 64},      {7, true},
                                 {7, true, 3},  {8, true, 1, true}, {15, true},
                                 {15, true, 4}, {15, true, 1, true}};

// `edges`: an EdgeList, or the columns of one (columns_of).
template <class Edges>
bool relabel_as(const Setting& run, Edges&& edges, BuiltTree& tree) {
  if (!run.shared_from_few) return relabel_preorder(edges, tree, run.threads);
  const test::TuningOverride shared(
      [&run](Tuning& t) { share_from_few_vertices(t, run.sort_groups, run.weights_apart); });
  return relabel_preorder(edges, tree, run.threads);
}

// The edges as columns read where they lie, as the library takes arrays.
EdgeColumns columns_of(const std::vector<Edge>& edges) {
  const char* const at = reinterpret_cast<const char*>(edges.data());
  constexpr auto stride = static_cast<std::ptrdiff_t>(sizeof(Edge));
  return {{at + offsetof(Edge, u), stride},
          {at + offsetof(Edge, v), stride},
          {at + offsetof(Edge, w), stride},
          edges.size()};
}

// How the edges are handed over: a list with ids to look up, a list whose
// ids are the indices, or columns, whose ids are too.
enum class Way { list, ids_are_indices, columns };

std::string way_name(Way way) {
  return way == Way::list ? "" : way == Way::ids_are_indices ? ", ids are indices" : ", columns";
}

std::string run_name(const Setting& run) {
  return std::to_string(run.threads) + " threads" + (run.shared_from_few ? ", shared" : "") +
         (run.sort_groups > 1 ? ", " + std::to_string(run.sort_groups) + " sort groups" : "") +
         (run.weights_apart ? ", weights after the walk" : "");
}

// Each vertex's edges in input order.
std::vector<std::vector<Adjacency>> lists_of(std::int32_t n, const std::vector<Edge>& edges) {
  std::vector<std::vector<Adjacency>> lists(static_cast<std::size_t>(n) + 1);
  for (const Edge& e : edges) {
    // The test's weights fit the narrow tree's.
    lists[e.u].push_back({e.v, static_cast<LinkWeight>(e.w)});
    lists[e.v].push_back({e.u, static_cast<LinkWeight>(e.w)});
  }
  return lists;
}

// The renumbering against the plain recursive definition: numbers in
// depth-first pre-order from vertex 1, each list walked in input order;
// every vertex links to its parent with the edge's weight, its subtree
// (hanging from vertex 1) ends where the numbering says, and its neighbours
// come children first, in input order, then the parent.
void expect_recursive_preorder(std::int32_t n,
                               const std::vector<std::array<std::int32_t, 3>>& edges) {
  const EdgeList input = test::edge_list_of(n, edges);
  const std::vector<std::vector<Adjacency>> before = lists_of(n, input.edges);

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
    for (const Way way : {Way::list, Way::ids_are_indices, Way::columns}) {
      SCOPED_TRACE(run_name(run) + way_name(way));
      EdgeList list = input;
      list.ids_are_indices = way != Way::list;
      BuiltTree tree;
      if (way == Way::columns) {
        ASSERT_TRUE(relabel_as(run, columns_of(input.edges), tree));
      } else {
        ASSERT_TRUE(relabel_as(run, list, tree));
        EXPECT_TRUE(list.edges.empty());
      }
      ASSERT_EQ(tree.vertex_count(), n);
      ASSERT_EQ(tree.links.vertex_count(), n);
      for (std::int32_t u = 1; u <= n; ++u) {
        const std::int32_t now = number[u];
        ASSERT_EQ(tree.id_of[now], input.id_of[u]);
        ASSERT_EQ(tree.links.subtree_size(now), size[u]);
        // The parent is the neighbour numbered before u.
        std::vector<Adjacency> was;
        for (const auto& [v, w] : before[u]) {
          if (number[v] > now) was.push_back({number[v], w});
        }
        std::int32_t parent = 0;
        for (const auto& [v, w] : before[u]) {
          if (number[v] < now) was.push_back({parent = number[v], w});
        }
        ASSERT_EQ(tree.links.link(now).parent, parent);
        const auto is = tree.links[now];
        ASSERT_EQ(is.size(), was.size());
        ASSERT_TRUE(std::equal(is.begin(), is.end(), was.begin(), was.end()));
        ASSERT_EQ(tree.links.single_neighbour(now), was.size() == 1);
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
    std::int32_t top_depth;     // of a binary tree from vertex 1
    std::int32_t waist;         // vertices of a path from its last leaf
    std::int32_t bottom_depth;  // of a binary tree below the path
    std::int32_t fan;           // leaves on each vertex of the lower tree's last level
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
  const FillVector<std::int32_t> ids = list.id_of;
  BuiltTree tree;
  EXPECT_FALSE(relabel_as(run, list, tree));
  ASSERT_EQ(list.edges.size(), given.size());
  for (std::size_t i = 0; i < given.size(); ++i) {
    EXPECT_EQ(list.edges[i].u, given[i].u);
    EXPECT_EQ(list.edges[i].v, given[i].v);
    EXPECT_EQ(list.edges[i].w, given[i].w);
  }
  EXPECT_EQ(list.id_of, ids);
  EXPECT_TRUE(tree.links.links().empty());
  // The same edges as columns, whose ids the list's are.
  EXPECT_FALSE(relabel_as(run, columns_of(given), tree));
  EXPECT_TRUE(tree.links.links().empty());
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
    const std::vector<std::vector<Adjacency>> lists = lists_of(n, input.edges);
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

// On several threads the links, the numbers and the ids are the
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
    BuiltTree one;
    ASSERT_TRUE(relabel_preorder(for_one, one, 1));
    for (const int threads : {2, 7, 15}) {
      SCOPED_TRACE(threads);
      EdgeList for_many = input;
      BuiltTree many;
      ASSERT_TRUE(relabel_preorder(for_many, many, threads));
      EXPECT_EQ(many.id_of, one.id_of);
      EXPECT_TRUE(many.links.links() == one.links.links());
    }
  }
}

}  // namespace
}  // namespace vorlin::internal

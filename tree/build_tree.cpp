#include "app/build_tree.hpp"

#include <numeric>

#include "app/failure.hpp"
#include "app/union_find.hpp"
#include "search/relabel.hpp"

namespace vorlin {
namespace {

[[noreturn]] void fail_not_a_tree(const EdgeList& edges, const std::string& name) {
  fail_at_first_cycle(edges, edges.tree.edges.size(), name);
  // n - 1 edges that are no tree on n vertices close a cycle: not reached.
  throw Failure(name + ": the edges do not form one tree");
}

}  // namespace

void fail_at_first_cycle(const EdgeList& list, std::size_t count, const std::string& name) {
  const std::vector<Edge>& edges = list.tree.edges;
  const std::vector<std::int32_t>& id_of = list.tree.id_of;
  UnionFind sets;
  // Dense index 0 is no vertex: the sets' elements are shifted by one.
  for (std::int32_t i = 0; i < list.tree.vertex_count(); ++i) sets.add();
  LineSteps::Cursor lines(list.lines);
  for (std::size_t i = 0; i < count; ++i) {
    const Edge& e = edges[i];
    const long line = lines.next();
    if (sets.unite(e.u - 1, e.v - 1)) continue;
    const std::string edge =
        "edge " + std::to_string(id_of[e.u]) + "-" + std::to_string(id_of[e.v]);
    for (std::size_t j = 0; j < i; ++j) {
      if ((edges[j].u == e.u && edges[j].v == e.v) || (edges[j].u == e.v && edges[j].v == e.u)) {
        fail_at(name, line, edge + " is given twice");
      }
    }
    fail_at(name, line, edge + " closes a cycle");
  }
}

Input build_search_tree(EdgeList edges, const std::string& name, int threads) {
  Tree& tree = edges.tree;
  if (tree.ids_are_indices) {
    // Vertices that no edge names are left for the walk below to find.
    tree.id_of.resize(static_cast<std::size_t>(edges.n) + 1);
    std::iota(tree.id_of.begin(), tree.id_of.end(), 0);
    tree.search_start = 1;
  }
  // n - 1 edges on fewer than n vertices must close a cycle.
  if (tree.vertex_count() < edges.n) fail_not_a_tree(edges, name);
  if (tree.search_start == 0) {
    fail_at(name, edges.last_line, "the edges do not touch vertex 1, where the search starts");
  }
  // n - 1 edges on n vertices form a tree exactly when they connect them,
  // which the walk that renumbers the tree for the search finds out.
  if (!relabel_preorder(tree, threads)) fail_not_a_tree(edges, name);
  return {edges.n, edges.NS, edges.NL, std::move(tree)};
}

}  // namespace vorlin

#include "tree/build_tree.hpp"

#include "tree/relabel.hpp"
#include "tree/union_find.hpp"
#include "util/failure.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal {
namespace {

[[noreturn]] void fail_not_a_tree(const EdgeList& edges, const std::string& name) {
  fail_at_first_cycle(edges, edges.edges.size(), name);
  // n - 1 edges that are no tree on n vertices close a cycle: not reached.
  fail_about(name, "the edges do not form one tree");
}

}  // namespace

void fail_at_first_cycle(const EdgeList& list, std::size_t count, const std::string& name) {
  const std::vector<Edge>& edges = list.edges;
  UnionFind sets;
  // Dense index 0 is no vertex: the sets' elements are shifted by one.
  for (VertexCount i = 0; i < list.vertex_count(); ++i) sets.add();
  LineSteps::Cursor lines(list.lines);
  for (std::size_t i = 0; i < count; ++i) {
    const Edge& e = edges[i];
    const long line = lines.next();
    if (sets.unite(e.u - 1, e.v - 1)) continue;
    const std::string edge =
        "edge " + list.vertex_in_message(e.u) + "-" + list.vertex_in_message(e.v);
    for (std::size_t j = 0; j < i; ++j) {
      if ((edges[j].u == e.u && edges[j].v == e.v) || (edges[j].u == e.v && edges[j].v == e.u)) {
        fail_at(name, line, edge + " is given twice");
      }
    }
    fail_at(name, line, edge + " closes a cycle");
  }
}

BuiltTree build_tree(EdgeList edges, const std::string& name, int threads) {
  if (edges.ids_are_indices) edges.search_start = 1;
  // n - 1 edges on fewer than n vertices must close a cycle.
  if (edges.vertex_count() < edges.n) fail_not_a_tree(edges, name);
  if (edges.search_start == 0) {
    fail_at(name, edges.last_line, "the edges do not touch vertex 1, where the search starts");
  }
  // n - 1 edges on n vertices form a tree exactly when they connect them,
  // which the walk that renumbers the tree for the search finds out.
  BuiltTree tree;
  if (!relabel_preorder(edges, tree, threads)) fail_not_a_tree(edges, name);
  return tree;
}

}  // namespace vorlin::internal

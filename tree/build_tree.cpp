#include "tree/build_tree.hpp"

#include <algorithm>
#include <cassert>

#include "tree/cycle_check.hpp"
#include "tree/relabel.hpp"
#include "tree/sum_width.hpp"
#include "util/failure.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {
namespace {

[[noreturn]] void fail_not_a_tree(const EdgeList& edges, const std::string& name) {
  fail_at_first_cycle(edges, edges.edges.size(), name);
  // n - 1 edges that are no tree on n vertices close a cycle: not reached.
  fail_about(name, "the edges do not form one tree");
}

}  // namespace

BuiltTree build_tree(EdgeList edges, const std::string& name, int threads) {
  fail_if_too_many_vertices(edges, name);
  assert(std::all_of(edges.edges.begin(), edges.edges.end(),
                     [](const Edge& e) { return e.w == static_cast<LinkWeight>(e.w); }));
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

}  // namespace vorlin::internal::VORLIN_SUMS

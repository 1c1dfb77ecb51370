#include "search/relabel.hpp"

#include <utility>
#include <vector>

#include "search/adjacency.hpp"

namespace vorlin {

bool relabel_preorder(Tree& tree) {
  const std::int32_t n = tree.vertex_count();
  const std::vector<Edge>& edges = tree.edges;
  std::vector<std::int32_t> label(static_cast<std::size_t>(n) + 1, 0);
  {
    // Each vertex's neighbours, in the order of its edges: the walk needs no
    // weights, and a bare neighbour takes half the room of an adjacency entry.
    std::vector<std::uint32_t> begin;
    std::vector<std::int32_t> neighbours;
    sort_by_end(n, edges, begin, neighbours, [](std::int32_t v, std::int32_t) { return v; });
    // (vertex, next position in `neighbours`); a vertex is labelled when first
    // reached, in the order of its lists, as the search's walks would.
    std::vector<std::pair<std::int32_t, std::uint32_t>> stack;
    std::int32_t next_label = 0;
    label[tree.start] = ++next_label;
    stack.emplace_back(tree.start, begin[tree.start]);
    while (!stack.empty()) {
      auto& [u, at] = stack.back();
      if (at == begin[u + 1]) {
        stack.pop_back();
        continue;
      }
      const std::int32_t v = neighbours[at++];
      if (label[v] != 0) continue;  // the vertex above, or a cycle
      label[v] = ++next_label;
      stack.emplace_back(v, begin[v]);
    }
    if (next_label != n) return false;
  }
  std::vector<std::int32_t> id_of(tree.id_of.size(), 0);
  for (std::int32_t u = 1; u <= n; ++u) id_of[label[u]] = tree.id_of[u];
  tree.id_of = std::move(id_of);
  for (Edge& e : tree.edges) {
    e.u = label[e.u];
    e.v = label[e.v];
  }
  std::vector<std::int32_t>().swap(label);
  tree.lists.build(n, tree.edges);
  std::vector<Edge>().swap(tree.edges);
  tree.start = 1;
  return true;
}

}  // namespace vorlin

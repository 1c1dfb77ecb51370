#include "search/relabel.hpp"

#include <vector>

#include "search/adjacency.hpp"

namespace vorlin {
namespace {

// How many vertices ahead of the one being expanded the breadth-first walk
// asks for their lists.
constexpr std::size_t kAhead = 8;

}  // namespace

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
    // A depth-first walk would follow one cache miss after another. Breadth
    // first, the vertices to expand are known ahead and their lists can be
    // fetched early; each vertex's children then lie together in the
    // order, in list order, and the pre-order numbers follow from the
    // subtree sizes, in passes that read the order from one end to the other.
    // label[] marks the vertices reached (their place in the order, plus one)
    // until it gets the pre-order numbers.
    std::vector<std::int32_t> order(static_cast<std::size_t>(n));
    std::vector<std::int32_t> above(static_cast<std::size_t>(n));  // place of the parent
    std::vector<std::uint32_t> first_child(static_cast<std::size_t>(n) + 1);
    std::size_t reached = 1;
    order[0] = tree.start;
    above[0] = 0;
    label[tree.start] = 1;
    for (std::size_t at = 0; at < reached; ++at) {
      if (at + 2 * kAhead < reached) __builtin_prefetch(&begin[order[at + 2 * kAhead]]);
      if (at + kAhead < reached) __builtin_prefetch(&neighbours[begin[order[at + kAhead]]]);
      const std::int32_t u = order[at];
      const std::int32_t parent = at == 0 ? 0 : order[above[at]];
      first_child[at] = static_cast<std::uint32_t>(reached);
      for (std::uint32_t i = begin[u]; i < begin[u + 1]; ++i) {
        const std::int32_t v = neighbours[i];
        if (v == parent) continue;
        if (label[v] != 0) return false;  // reached again: a cycle or an edge given twice
        label[v] = static_cast<std::int32_t>(reached) + 1;
        above[reached] = static_cast<std::int32_t>(at);
        order[reached++] = v;
      }
    }
    if (reached != static_cast<std::size_t>(n)) return false;
    first_child[reached] = static_cast<std::uint32_t>(reached);
    // Subtree sizes, leaves first, into `size`; then the pre-order number of
    // each place in the order: a vertex's first child comes right after it,
    // each later child after the subtrees of the ones before.
    std::vector<std::int32_t> size(static_cast<std::size_t>(n), 1);
    for (std::size_t at = reached; at-- > 1;) size[above[at]] += size[at];
    std::vector<std::int32_t>& number = above;  // the parents are no longer needed
    number[0] = 1;
    for (std::size_t at = 0; at < reached; ++at) {
      std::int32_t next = number[at] + 1;
      for (std::uint32_t child = first_child[at]; child < first_child[at + 1]; ++child) {
        number[child] = next;
        next += size[child];
      }
    }
    tree.sizes.assign(static_cast<std::size_t>(n) + 1, 0);
    for (std::size_t at = 0; at < reached; ++at) {
      label[order[at]] = number[at];
      tree.sizes[number[at]] = size[at];
    }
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

#include "search/relabel.hpp"

#include <vector>

#include "search/adjacency.hpp"

namespace vorlin {
namespace {

// How many vertices ahead of the one being expanded the breadth-first walk
// asks for their lists.
constexpr std::size_t kAhead = 8;

}  // namespace

bool relabel_preorder(Tree& tree, int threads) {
  const std::int32_t n = tree.vertex_count();
  const auto count = static_cast<std::size_t>(n);
  // A depth-first walk would follow one cache miss after another. Breadth
  // first, the vertices to expand are known ahead and their lists can be
  // fetched early; each vertex's children then lie together in the order, in
  // list order, and the pre-order numbers follow from the subtree sizes, in
  // passes that read the order from one end to the other.
  std::vector<std::int32_t> order(count);  // vertices, breadth first
  std::vector<std::int32_t> above(count);  // place of each one's parent in `order`
  {
    // Each vertex's neighbours, in the order of its edges: the walk needs no
    // weights, and a bare neighbour takes half the room of an adjacency entry.
    // Freed before the next tables are made, which then reuse the memory.
    std::vector<std::uint32_t> begin;
    std::vector<std::int32_t> neighbours;
    sort_by_end(
        n, tree.edges, begin, neighbours, [](std::int32_t v, std::int32_t) { return v; }, threads);
    // No vertex is marked as reached: a walk that never turns back along the
    // edge it came by ends exactly when the part of the graph it is in has no
    // cycle, a pair of edges given twice included, and it then meets each
    // vertex of that part once. So the n - 1 edges form a tree when the walk
    // meets n vertices, and do not when it meets fewer or would meet more.
    // (Marks would cost a cache miss per vertex.)
    std::size_t reached = 1;
    order[0] = tree.search_start;
    above[0] = 0;
    for (std::size_t at = 0; at < reached; ++at) {
      if (at + 2 * kAhead < reached) __builtin_prefetch(&begin[order[at + 2 * kAhead]]);
      if (at + kAhead < reached) __builtin_prefetch(&neighbours[begin[order[at + kAhead]]]);
      const std::int32_t u = order[at];
      // The edge back to the parent is skipped once; a second edge to it is
      // a way back the walk takes, as it would take any cycle.
      std::int32_t parent = at == 0 ? 0 : order[above[at]];
      const std::uint32_t end = begin[u + 1];
      if (end - begin[u] > count - reached + (parent != 0)) return false;  // more than there are
      for (std::uint32_t i = begin[u]; i < end; ++i) {
        const std::int32_t v = neighbours[i];
        if (v == parent) {
          parent = 0;
          continue;
        }
        above[reached] = static_cast<std::int32_t>(at);
        order[reached++] = v;
      }
    }
    if (reached != count) return false;
  }
  // Subtree sizes, leaves first; then the pre-order number of each place in
  // the order: a vertex's first child comes right after it, each later child
  // after the subtrees of the ones before. Siblings are neighbours in the
  // order, and parents come in the order's order.
  std::vector<std::int32_t> size(count, 1);
  for (std::size_t at = count; at-- > 1;) size[above[at]] += size[at];
  std::vector<std::int32_t>& number = above;  // each parent is read just before it is overwritten
  number[0] = 1;                              // the start: above[0] is never read
  std::int32_t parent = -1;
  std::int32_t next = 0;
  for (std::size_t at = 1; at < count; ++at) {
    if (above[at] != parent) {
      parent = above[at];
      next = number[parent] + 1;
    }
    number[at] = next;
    next += size[at];
  }
  std::vector<std::int32_t> label(count + 1, 0);
  tree.sizes.assign(count + 1, 0);
  std::vector<std::int32_t> id_of(count + 1, 0);
  // Each lookup of an id is a cache miss; ids that are indices need none.
  // Every place writes its own slots: the passes split over threads as they
  // are.
  const bool parallel = threads > 1 && count >= kParallelSortEdges;
  const auto renumber = [&](auto input_id) {
#pragma omp parallel for num_threads(threads) if (parallel) schedule(static)
    for (std::size_t at = 0; at < count; ++at) {
      label[order[at]] = number[at];
      tree.sizes[number[at]] = size[at];
      id_of[number[at]] = input_id(order[at]);
    }
  };
  if (tree.ids_are_indices) {
    renumber([](std::int32_t v) { return v; });
  } else {
    renumber([&](std::int32_t v) { return tree.id_of[v]; });
  }
  tree.ids_are_indices = false;
  std::vector<std::int32_t>().swap(order);
  std::vector<std::int32_t>().swap(above);
  std::vector<std::int32_t>().swap(size);
  tree.id_of = std::move(id_of);
  std::vector<Edge>& edges = tree.edges;
#pragma omp parallel for num_threads(threads) if (parallel) schedule(static)
  for (std::size_t i = 0; i < edges.size(); ++i) {
    edges[i].u = label[edges[i].u];
    edges[i].v = label[edges[i].v];
  }
  std::vector<std::int32_t>().swap(label);
  tree.lists.build(n, tree.edges, threads);
  std::vector<Edge>().swap(tree.edges);
  tree.search_start = 1;
  return true;
}

}  // namespace vorlin

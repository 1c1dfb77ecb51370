#include "tree/relabel.hpp"

#include <omp.h>

#include <algorithm>
#include <vector>

#include "tree/adjacency.hpp"
#include "tree/edge_columns.hpp"
#include "tree/level_walk.hpp"
#include "tree/sort_by_end.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"
#include "util/team.hpp"
#include "util/tuning.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {
namespace {

// How far ahead the passes below ask for the slots they will read or write
// at random: each slot is a cache miss of its own.
constexpr std::size_t kAhead = 16;

// The weight of the edge from each place of the walk to its parent's, found
// in the place's own list, for a walk that did not keep them. Place 0, the
// start, has none.
FillVector<LinkWeight> weights_up(const LevelWalk& walk, const FillVector<std::uint32_t>& begin,
                                  const FillVector<Adjacency>& lists, int threads, bool parallel) {
  const FillVector<Vertex>& order = walk.order;
  const FillVector<Vertex>& above = walk.above;
  const std::size_t count = order.size();
  FillVector<LinkWeight> weight(count);
  if (count == 0) return weight;
  weight[0] = 0;
#pragma omp parallel for num_threads(threads) if (parallel) schedule(static)
  for (std::size_t at = 1; at < count; ++at) {
    // The list's start is fetched twice as far ahead as the list itself,
    // which is found from it.
    if (at + 2 * kAhead < count) __builtin_prefetch(&begin[order[at + 2 * kAhead]]);
    if (at + kAhead < count) __builtin_prefetch(lists.data() + begin[order[at + kAhead]]);
    const Vertex u = order[at];
    const Vertex parent = order[above[at]];
    std::uint32_t e = begin[u];
    while (lists[e].neighbour != parent) ++e;  // a tree: the parent is in the list
    weight[at] = lists[e].weight;
  }
  return weight;
}

// The most edges from the walk's start down to a vertex, with 64-bit
// weights, where it bounds the paths' sums; -1 otherwise (a path's way,
// one vertex at a time, would cost a narrow tree time it has no use for).
// Breadth first, the last vertex walked is a deepest one: its way up is the
// height. Precondition: the walk has not been numbered yet.
EdgeCount walk_height(const LevelWalk& walk) {
  if constexpr (VORLIN_LINK_WEIGHT_BITS != 64) return -1;
  EdgeCount height = 0;
  for (std::size_t at = walk.order.empty() ? 0 : walk.order.size() - 1; at != 0;
       at = walk.above[at]) {
    ++height;
  }
  return height;
}

// The breadth-first walk of the tree of `edges` on the vertices 1 to n from
// `start`, with the weight up to each place's parent: false when the edges
// do not connect every vertex to the start. `spent` is called once the walk
// needs the edges no more, which may then be freed.
template <class Edges, class Spent>
bool walk_edges(const Edges& edges, VertexCount n, Vertex start, int threads, LevelWalk& walk,
                Spent spent) {
  const auto count = static_cast<std::size_t>(n);
  // The walk meets each edge up as it skips it, but a table of its weights
  // beside the walk's would lie beside the edges and both lists too, the
  // run's peak: a large tree's are found after the walk, once the edges
  // are freed. [weights after the walk]
  const bool weights_apart = count >= tuning.weights_apart_vertices;
  FillVector<std::uint32_t> begin;
  FillVector<Adjacency> lists;
  sort_by_end(
      n, edges, begin, lists,
      [](Vertex v, LinkWeight w) {
        return Adjacency{v, w};
      },
      threads);
  // A depth-first walk would follow one cache miss after another. Breadth
  // first, the vertices to expand are known ahead and their lists can be
  // fetched early; each vertex's children then lie together in the order,
  // in list order, and the pre-order numbers follow from the subtree
  // sizes, in passes that read the order from one end to the other.
  if (!walk_levels(start, count, begin, lists, threads, tuning.wide_level, !weights_apart, walk)) {
    return false;
  }
  spent();
  if (weights_apart) walk.weight = weights_up(walk, begin, lists, threads, threads > 1);
  return true;
}  // the lists are spent: the tables made next take their room

// The tree of the walk as links to parents in pre-order, with each
// vertex's id: `input_id`'s of its dense index, or that index itself for
// none.
void link_walk(LevelWalk& walk, const VertexId* input_id, BuiltTree& tree, int threads) {
  const EdgeCount height = walk_height(walk);
  const std::size_t count = walk.order.size();
  const bool parallel = threads > 1;
  const std::vector<VertexCount> size = subtree_sizes(walk, threads);
  FillVector<Vertex> parent_number(count);
  number_preorder(walk, size, threads, &parent_number);
  const FillVector<Vertex>& order = walk.order;
  const FillVector<Vertex>& number = walk.above;
  const FillVector<LinkWeight>& weight = walk.weight;

  // Each place writes its own vertex's link and id, at random: their slots
  // are fetched ahead. Every link but the unused vertex 0's is written.
  static_assert(sizeof(Vertex) == 4 && sizeof(VertexCount) == 4,
                "a subtree's end, at most n + 1, is summed in 32 bits unsigned");
  FillVector<Link> links(count + 1);
  links[0] = Link{};
  FillVector<VertexId> id_of(count + 1);
  id_of[0] = 0;
  // Each lookup of an id is a cache miss; ids that are indices need none.
#pragma omp parallel for num_threads(threads) if (parallel) schedule(static)
  for (std::size_t at = 0; at < count; ++at) {
    if (at + kAhead < count) {
      __builtin_prefetch(&links[number[at + kAhead]], 1);
      __builtin_prefetch(&id_of[number[at + kAhead]], 1);
      if (input_id != nullptr) __builtin_prefetch(input_id + order[at + kAhead]);
    }
    const Vertex x = number[at];
    Link& link = links[x];
    link.parent = parent_number[at];
    link.weight = weight[at];
    link.end = static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(size[at]);
    const Vertex u = order[at];
    id_of[x] = input_id == nullptr ? u : input_id[u];
  }
  tree.id_of = std::move(id_of);
  tree.links = PreorderLinks(std::move(links));
  tree.height = height;
}

// A smaller tree is renumbered on the calling thread alone: waking a team
// for a star's one wide level costs more than the level.
int renumbering_threads(VertexCount n, int threads) {
  return static_cast<std::size_t>(n) < tuning.parallel_vertices ? 1 : threads;
}

}  // namespace

bool relabel_preorder(EdgeList& list, BuiltTree& tree, int threads) {
  const VertexCount n = list.vertex_count();
  threads = renumbering_threads(n, threads);
  LevelWalk walk;
  const auto spent = [&list] {
    // A tree now: the lists hold every edge, and no fault is left to place.
    std::vector<Edge>().swap(list.edges);
    list.lines = LineSteps{};
  };
  if (!walk_edges(list.edges, n, list.search_start, threads, walk, spent)) return false;
  link_walk(walk, list.ids_are_indices ? nullptr : list.id_of.data(), tree, threads);
  FillVector<VertexId>().swap(list.id_of);
  return true;
}

bool relabel_preorder(const EdgeColumns& edges, BuiltTree& tree, int threads) {
  const auto n = static_cast<VertexCount>(edges.size() + 1);
  threads = renumbering_threads(n, threads);
  LevelWalk walk;
  if (!walk_edges(edges, n, 1, threads, walk, [] {})) return false;
  link_walk(walk, nullptr, tree, threads);
  return true;
}

}  // namespace vorlin::internal::VORLIN_SUMS

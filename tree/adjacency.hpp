// One entry of a vertex's adjacency list, as the sort of the edges by their
// ends lays them out for the walk that renumbers the tree: the edge to
// `neighbour` and its weight.
#pragma once

#include <cstdint>

#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// A 64-bit weight is kept at a vertex's alignment: an entry is then twelve
// bytes, not sixteen. The lists hold both ends of every edge beside the
// edges as read, the building's peak: at 10^7 vertices with 64-bit weights
// the padding alone was 80 MB of it.
#if VORLIN_LINK_WEIGHT_BITS == 64
#define VORLIN_PACKED_WEIGHT [[gnu::packed]]
#else
#define VORLIN_PACKED_WEIGHT
#endif

struct Adjacency {
  Vertex neighbour;
  VORLIN_PACKED_WEIGHT LinkWeight weight;
  friend bool operator==(const Adjacency&, const Adjacency&) = default;
};
static_assert(sizeof(Adjacency) == sizeof(Vertex) + sizeof(LinkWeight), "an entry pads nothing");

}  // namespace vorlin::internal::VORLIN_SUMS

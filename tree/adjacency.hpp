// One entry of a vertex's adjacency list, as the sort of the edges by their
// ends lays them out for the walk that renumbers the tree: the edge to
// `neighbour` and its weight.
#pragma once

#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

struct Adjacency {
  Vertex neighbour;
  LinkWeight weight;
  friend bool operator==(const Adjacency&, const Adjacency&) = default;
};

}  // namespace vorlin::internal::VORLIN_SUMS

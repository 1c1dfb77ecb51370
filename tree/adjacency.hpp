// One entry of a vertex's adjacency list, as the sort of the edges by their
// ends lays them out for the walk that renumbers the tree: the edge to
// `neighbour` and its weight.
#pragma once

#include "util/quantities.hpp"

namespace vorlin::internal {

struct Adjacency {
  Vertex neighbour;
  Weight weight;
  friend bool operator==(const Adjacency&, const Adjacency&) = default;
};

}  // namespace vorlin::internal

// One entry of a vertex's adjacency list, as the sort of the edges by their
// ends lays them out for the walk that renumbers the tree: the edge to
// `neighbour` and its weight.
#pragma once

#include <cstdint>

namespace vorlin::internal {

struct Adjacency {
  std::int32_t neighbour;
  std::int32_t weight;
  friend bool operator==(const Adjacency&, const Adjacency&) = default;
};

}  // namespace vorlin::internal

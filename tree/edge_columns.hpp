// Edges as three columns in the caller's memory, read in place: the ids
// serve as dense indices as they are, as EdgeList's do while
// ids_are_indices holds.
#pragma once

#include <cstddef>

#include "tree/edge_list.hpp"
#include "util/column.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal {

struct EdgeColumns {
  Column<VertexId> u;
  Column<VertexId> v;
  Column<Weight> w;
  std::size_t count;

  std::size_t size() const { return count; }
  Edge operator[](std::size_t i) const { return {u[i], v[i], w[i]}; }
};

}  // namespace vorlin::internal

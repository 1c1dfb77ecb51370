// The fault of edges that name more vertices than one tree can have, as
// both readers hand it on to the builder (tree/edge_list.hpp).
#pragma once

#include <string>

#include "tree/edge_list.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal {

// Notes that the last of `list`'s edges, on `line`, names one vertex more than
// the header's n.
inline void note_past_the_header(EdgeList& list, long line) {
  list.too_many_vertices =
      TooManyVertices{list.edges.size() - 1, line,
                      "the edges name more than the " + std::to_string(list.n) +
                          " vertices the header gives, so they cannot form one tree"};
}

// Notes that the edges of a file without a header, all read by `line`, name
// `named` vertices, more than the n of one tree of them.
inline void note_past_the_edges(EdgeList& list, VertexCount named, long line) {
  list.too_many_vertices =
      TooManyVertices{list.edges.size(), line,
                      "the " + std::to_string(list.n - 1) + " edges name " + std::to_string(named) +
                          " vertices, not the " + std::to_string(list.n) + " of one tree"};
}

}  // namespace vorlin::internal

// The edges as the reader hands them on: the header, and n - 1 edges each
// checked on its own (ids at least 1, no loop, no more vertices than n),
// their ends numbered densely as they appear, with the line each starts on
// for the faults that only the whole tree shows (build_tree.hpp).
#pragma once

#include <cstdint>
#include <vector>

#include "tree/fill_vector.hpp"
#include "tree/line_steps.hpp"

namespace vorlin::internal {

struct Edge {
  std::int32_t u;  // dense index of one end
  std::int32_t v;  // dense index of the other end
  std::int32_t w;  // weight
};

struct EdgeList {
  std::int32_t n = 0;   // vertex count from the header
  std::int32_t NS = 0;  // required weight sum
  std::int32_t NL = 0;  // required edge count
  // Edges in input order; each joins two dense indices.
  std::vector<Edge> edges;
  // Set while the input numbers its vertices 1 to n: each dense index is the
  // id itself, and id_of is left as it is, unfilled; spares a lookup per
  // vertex and n entries.
  bool ids_are_indices = false;
  // id_of[i] is the input's id of dense vertex i; id_of[0] is 0. Unfilled
  // while ids_are_indices: input_id() says it then.
  FillVector<std::int32_t> id_of{0};
  // Dense index of the input's vertex 1 (0 while no edge has named it).
  std::int32_t search_start = 0;
  LineSteps lines;     // the line each edge starts on
  long last_line = 1;  // of the last token read

  // The vertices the edges have named (while the ids are read), or n when
  // the ids are the indices: the vertices no edge names are then for the
  // tree's walk to find.
  std::int32_t vertex_count() const {
    return ids_are_indices ? n : static_cast<std::int32_t>(id_of.size()) - 1;
  }
  std::int32_t input_id(std::int32_t v) const {
    return ids_are_indices ? v : id_of[static_cast<std::size_t>(v)];
  }
};

}  // namespace vorlin::internal

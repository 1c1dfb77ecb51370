// The edges as the reader hands them on: the header, and n - 1 edges each
// checked on its own (ids at least 1, no loop), their ends numbered densely
// as they appear, with the line each starts on for the faults that only the
// whole tree shows (build_tree.hpp); or, when the edges name more vertices
// than one tree of n can have, those read up to there and that fault, which
// a cycle among them comes before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tree/fill_vector.hpp"
#include "tree/line_steps.hpp"
#include "tree/vertex_names.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal {

struct Edge {
  Vertex u;  // dense index of one end
  Vertex v;  // dense index of the other end
  Weight w;
};

// Whether a weight fits 32 bits, the rule behind EdgeList::weights_fit_32.
inline bool fits_32_bits(Weight w) {
  return w == static_cast<std::int32_t>(w);
}

// The edges name more vertices than a tree of n has, found by the reader,
// which stops there: the builder names the first cycle among the edges
// before it, the earlier fault, or else this one.
struct TooManyVertices {
  std::size_t edges_before;  // the edges a cycle is looked for among
  long line;
  std::string what;
};

struct EdgeList {
  VertexCount n = 0;  // from the header
  RequiredSum NS = 0;
  EdgeCount NL = 0;
  // Edges in input order; each joins two dense indices.
  std::vector<Edge> edges;
  // Set while the input numbers its vertices 1 to n: each dense index is the
  // id itself, and id_of is left as it is, unfilled; spares a lookup per
  // vertex and n entries.
  bool ids_are_indices = false;
  // id_of[i] is the input's id of dense vertex i; id_of[0] is 0. Unfilled
  // while ids_are_indices: input_id() says it then.
  FillVector<VertexId> id_of{0};
  // Dense index of the input's vertex 1 (0 while no edge has named it).
  Vertex search_start = 0;
  // The vertices' names, when the input names them: vertex id i is then
  // the i-th name (vertex_names.hpp), and dense index i is id i; null for
  // numbered vertices.
  std::shared_ptr<VertexNames> names;
  // Set by a reader that saw every weight fit 32 bits; false when not known.
  bool weights_fit_32 = false;
  LineSteps lines;     // the line each edge starts on
  long last_line = 1;  // of the last token read
  // Set by a reader that stopped at too many vertices: no tree is built.
  std::optional<TooManyVertices> too_many_vertices;

  // The vertices the edges have named (while the ids are read), or n when
  // the ids are the indices: the vertices no edge names are then for the
  // tree's walk to find.
  VertexCount vertex_count() const {
    if (ids_are_indices) return n;
    return names ? names->size() : static_cast<VertexCount>(id_of.size()) - 1;
  }
  VertexId input_id(Vertex v) const {
    return ids_are_indices ? v : id_of[static_cast<std::size_t>(v)];
  }
  // Vertex v as messages show it: its id, or its name quoted as tokens are.
  std::string vertex_in_message(Vertex v) const;
};

}  // namespace vorlin::internal

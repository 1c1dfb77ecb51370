// A tree as the search takes it: vertices relabelled densely as 1..count so
// that every per-vertex table is sized by the number of vertices, never by the
// largest id in the input. Index 0 stands for "no vertex".
#pragma once

#include <cstdint>
#include <vector>

#include "search/adjacency.hpp"

namespace vorlin {

struct Tree {
  // id_of[i] is the input's id of dense vertex i; id_of[0] is 0.
  std::vector<std::int32_t> id_of{0};
  // Set while id_of[i] is i itself, as it is when the input numbers its
  // vertices 1 to n; spares a lookup per vertex.
  bool ids_are_indices = false;
  // Edges in input order; each joins two dense indices.
  std::vector<Edge> edges;
  // The same edges as adjacency lists, once relabel_preorder has built them
  // (and emptied `edges`); empty before.
  AdjacencyLists lists;
  // sizes[v]: the vertices of v's subtree when the tree hangs from
  // `search_start`,
  // as relabel_preorder finds them on the way; empty before.
  std::vector<std::int32_t> sizes;
  // Dense index of the input's vertex 1, where the search starts (0 while
  // no edge has named it).
  std::int32_t search_start = 0;

  std::int32_t vertex_count() const { return static_cast<std::int32_t>(id_of.size()) - 1; }
};

}  // namespace vorlin

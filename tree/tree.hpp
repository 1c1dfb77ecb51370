// A tree as the search takes it: vertices numbered densely as 1..count, so
// that every per-vertex table is sized by the number of vertices, never by
// the largest id in the input, in pre-order from the start, as links to
// their parents (preorder_links.hpp). Index 0 stands for "no vertex".
//
// Named apart from the library's public vorlin::Tree (include/vorlin): two
// classes of one name in one namespace are one class to the linker, and a
// debug build's library tests linked the inline member of one in place of
// the other's exported one.
#pragma once

#include <cstdint>
#include <vector>

#include "tree/fill_vector.hpp"
#include "tree/preorder_links.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

struct BuiltTree {
  // id_of[i] is the input's id of dense vertex i; id_of[0] is 0. Left
  // unset as it grows: the threads that renumber the tree write every slot.
  FillVector<VertexId> id_of{0};
  // Numbered in pre-order from the input's vertex 1, which is dense
  // vertex 1, where the search starts.
  PreorderLinks links;
  // The most edges from the start down to a vertex, as the renumbering
  // found for 64-bit weights; -1 when not known. No path has more than
  // twice as many.
  EdgeCount height = -1;

  VertexCount vertex_count() const { return static_cast<VertexCount>(id_of.size()) - 1; }
};

}  // namespace vorlin::internal::VORLIN_SUMS

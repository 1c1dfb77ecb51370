// Renumbers a tree's dense vertices in depth-first pre-order from its start
// vertex, so that every subtree of that walk is a run of consecutive indices
// and the decomposition's walks touch S, del and g close to sequentially.
// Each vertex's children keep the order of their edges (its parent comes
// after them) and input ids stay attached to their vertices, so
// nothing observable changes. The result is links to parents
// (preorder_links.hpp); the edge list is released. Time and memory: O(n).
#pragma once

#include <cstddef>

#include "tree/edge_columns.hpp"
#include "tree/edge_list.hpp"
#include "tree/sum_width.hpp"
#include "tree/tree.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// Precondition: `list` has one edge less than it has vertices and holds its
// search_start. Returns false, leaving both as they were, when the edges do
// not connect every vertex to the start (so that they are no tree);
// otherwise fills `tree`, numbered from 1 at the start, and empties `list`'s
// edges and ids. The sorts into lists and the renumbering passes run on
// `threads` threads when the tree is large (util/tuning.hpp); the result is
// the same for any number.
bool relabel_preorder(EdgeList& list, BuiltTree& tree, int threads = 1);

// The same for the edges of `edges` on the vertices 1 to edges.size() + 1,
// their ids the indices, from vertex 1: false when they are no tree, which
// is all it says (an EdgeList of them names the fault). The columns are
// read in place, never copied, and not changed.
bool relabel_preorder(const EdgeColumns& edges, BuiltTree& tree, int threads = 1);

}  // namespace vorlin::internal::VORLIN_SUMS

// Renumbers a tree's dense vertices in depth-first pre-order from its start
// vertex, so that every subtree of that walk is a run of consecutive indices
// and the decomposition's walks touch S, del and g close to sequentially.
// Adjacency lists keep their order and input ids stay attached to their
// vertices, so nothing observable changes. The result is built as adjacency
// lists (tree.lists) and the edge list is released. Time and memory: O(n).
#pragma once

#include "search/tree.hpp"

namespace vorlin {

// Precondition: `tree` has one edge less than it has vertices and holds
// `start`. Returns false, leaving the tree as it was, when the edges do not
// connect every vertex to `start` (so that they are no tree); otherwise
// renumbers it into tree.lists, fills tree.sizes and sets tree.search_start to 1.
// The sorts into lists and the renumbering passes run on `threads` threads
// when the tree is large; the result is the same for any number.
bool relabel_preorder(Tree& tree, int threads = 1);

}  // namespace vorlin

// Subtree sizes of a tree numbered in depth-first pre-order, read off its
// adjacency lists alone, so that no per-vertex table of sizes has to live
// beside both the old and the new lists while the lists are renumbered.
//
// In such a numbering a subtree is a run of consecutive vertices, a
// vertex's parent is its one smaller neighbour, and its children come in
// increasing order. A child's subtree then ends where its next sibling
// starts, and the last child's ends where its parent's does: sizes follow
// from each list and, for last children, from the parent's size.
//
// Time O(n) on `threads` threads, plus up to `threads` steps for each
// vertex whose subtree ends past a run: one pass over the entries (a write a
// child, at random for all but first children) and one over the vertices.
// The result is the same for any number of threads. Verified against a recursive walk in
// tests/tree/preorder_sizes_test.cpp and, through the renumbering, in
// tests/tree/relabel_test.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tree/adjacency.hpp"

namespace vorlin {

// sizes[v] for v in 1..count, sizes[0] = 0. Precondition: `lists` is a
// tree on 1..count numbered in pre-order from 1, each vertex's children
// (its neighbours above it) in increasing order in its list. Runs on
// `threads` threads when `parallel`.
std::vector<std::int32_t> preorder_sizes(const AdjacencyLists& lists, std::size_t count,
                                         int threads, bool parallel);

}  // namespace vorlin

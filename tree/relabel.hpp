// Renumbers a tree's dense vertices in depth-first pre-order from its start
// vertex, so that every subtree of that walk is a run of consecutive indices
// and the decomposition's walks touch S, del and g close to sequentially.
// Adjacency lists keep their order and input ids stay attached to their
// vertices, so nothing observable changes. The result is built as adjacency
// lists and the edge list is released. Time and memory: O(n).
#pragma once

#include <cstddef>

#include "tree/edge_list.hpp"
#include "tree/tree.hpp"

namespace vorlin {

// The sizes from which relabel_preorder shares a pass among its threads:
// below them a team costs more than it saves. Tests lower them so that small
// trees take the shared paths too; the result never depends on them.
struct RelabelThresholds {
  std::size_t sort_edges = kParallelSortEdges;  // the sort of the edges into lists
  std::size_t level = std::size_t{1} << 13;     // a level of the breadth-first walk
  std::size_t vertices = kParallelSortEdges;    // the passes over every vertex or entry
  // The vertices from which the walk's lists carry the weights and become
  // the final lists, on several threads and on one; smaller trees are sorted
  // twice.
  std::size_t copied_lists = kParallelSortEdges;
  std::size_t copied_lists_alone = std::size_t{1} << 21;
};

// The thresholds relabel_preorder reads, for every call.
RelabelThresholds& relabel_thresholds();

// Precondition: `list` has one edge less than it has vertices and holds its
// search_start. Returns false, leaving both as they were, when the edges do
// not connect every vertex to the start (so that they are no tree);
// otherwise fills `tree`, numbered from 1 at the start, and empties `list`'s
// edges and ids. The sorts into lists and the renumbering passes run on
// `threads` threads when the tree is large; the result is the same for any
// number.
bool relabel_preorder(EdgeList& list, Tree& tree, int threads = 1);

}  // namespace vorlin

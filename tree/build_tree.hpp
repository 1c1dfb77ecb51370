// Turns the edges as read into the search's tree: checks that they form one
// tree that holds vertex 1, and renumbers it for the search (relabel.hpp).
#pragma once

#include <cstddef>
#include <string>

#include "tree/edge_list.hpp"
#include "tree/sum_width.hpp"
#include "tree/tree.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// Fails, naming the line of the first edge that closes a cycle, when the
// edges are no tree, or the line of the last token when they do not touch
// vertex 1, or where the reader found them to name too many vertices;
// `name` is the file name used in messages. Its sorts and renumbering run on
// `threads` threads when the tree is large.
// Precondition (checked in debug builds): every weight fits LinkWeight, as
// lib/search_tree.hpp chooses the width by them.
BuiltTree build_tree(EdgeList edges, const std::string& name, int threads = 1);

}  // namespace vorlin::internal::VORLIN_SUMS

// Turns the edges as read into the search's tree: checks that they form one
// tree that holds vertex 1, and renumbers it for the search (relabel.hpp).
#pragma once

#include <cstddef>
#include <string>

#include "tree/edge_list.hpp"
#include "tree/tree.hpp"

namespace vorlin::internal {

// Fails, naming the line of the first edge that closes a cycle, when the
// edges are no tree, or the line of the last token when they do not touch
// vertex 1; `name` is the file name used in messages. Its sorts and
// renumbering run on `threads` threads when the tree is large.
BuiltTree build_tree(EdgeList edges, const std::string& name, int threads = 1);

// Fails at the first of the first `count` edges that closes a cycle, if one
// does: "edge U-V is given twice" or "edge U-V closes a cycle". Only faulty
// input comes here, so the edges' own path keeps no union-find.
void fail_at_first_cycle(const EdgeList& edges, std::size_t count, const std::string& name);

}  // namespace vorlin::internal

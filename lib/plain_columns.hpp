// Whether edges from memory can be built where they lie, with no list of
// them (tree/edge_columns.hpp): copying 10^7 edges into a list, and
// touching its 160 MB of fresh pages, took a tenth to a fifth of the
// library's build, which the program reading a file never pays.
#pragma once

#include "tree/edge_columns.hpp"

namespace vorlin::internal {

// One edge or more, every id from 1 to edges.size() + 1, so that the ids
// serve as dense indices, no loop, and every weight within 32 bits. Any
// other edges, faulty or not, are made a list (lib/memory_edges.hpp), which
// names their fault. One read of the columns, on `threads` threads when
// they are large.
bool plain_columns(const EdgeColumns& edges, int threads);

}  // namespace vorlin::internal

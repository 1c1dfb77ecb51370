// The edges of a tree from memory (the public API's spans and columns) as
// the reader hands a file's edges on, each checked on its own as the reader
// checks edges without a header. The whole tree's checks are build_tree's.
// Each edge's "line" is its index: a fault at line 2 of kEdges is one at
// edges[2], as the caller shows it (Failure::line_as_index).
#pragma once

#include <cstddef>

#include "lib/tree_data.hpp"
#include "tree/edge_list.hpp"

namespace vorlin::internal {

// The name that messages about edges from memory go by.
inline constexpr char kEdges[] = "edges";

// Numbered densely, by id while every id is at most n = count + 1, else in
// the order they first appear.
// Large arrays are checked and copied on `threads` threads.
EdgeList numbered_edges(detail::IdColumn u, detail::IdColumn v, detail::WeightColumn w,
                        std::size_t count, int threads);

// Named vertices, numbered by their names' order (read/name_ranks.hpp),
// which is sorted on `threads` threads; names as a file's tokens are: 1 to
// TokenScanner::kMaxToken bytes, none of them white space.
EdgeList named_edges(detail::NameColumn u, detail::NameColumn v, detail::WeightColumn w,
                     std::size_t count, int threads);

}  // namespace vorlin::internal

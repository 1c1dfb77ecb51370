// The threaded reader's parse of one range of a window: its tokens, each
// at its place among all the input's, straight into their edges, as long
// as they are what the common case has.
#pragma once

#include <cstdint>

#include "read/window_ranges.hpp"
#include "tree/edge_list.hpp"

namespace vorlin::internal {

// Parses `range` of `buffer` into `edges` (room for every edge its tokens
// belong to), up to the `needed` tokens the header and the edges of a tree
// of `n` vertices take, noting its edges' lines, its last line when it
// holds the last token needed, an id past n and a weight past 32 bits. A
// token that is no id of at least 1 or weight, or an edge from a vertex to
// itself within the range, sets range.faulty. An edge whose first id lies
// in the range before is checked by the caller once both are in.
void parse_edge_range(const char* buffer, EdgeRange& range, Edge* edges, VertexCount n,
                      std::int64_t needed);

}  // namespace vorlin::internal

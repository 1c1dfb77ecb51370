// The path between two vertices of a tree, for showing the answer's pair.
//
// It walks the adjacency lists alone and ignores `del`: by the time it runs,
// the search has removed every vertex. The walk is iterative, as a tree may
// be a single chain of millions of vertices. Time and memory: O(n).
#pragma once

#include <cstdint>
#include <vector>

#include "tree/adjacency.hpp"

namespace vorlin {

// The dense vertices from `from` to `to`, both included ({from} when they are
// the same). Preconditions: `g` holds a tree on dense vertices 1..n, and
// `from` and `to` are among them.
std::vector<std::int32_t> tree_path(const AdjacencyLists& g, std::int32_t n, std::int32_t from,
                                    std::int32_t to);

}  // namespace vorlin

// The path between two vertices of a tree, for showing the answer's pair.
//
// It climbs the links to parents alone and ignores `del`: by the time it
// runs, the search has removed every vertex. Time: O(the path's length);
// memory: the path.
#pragma once

#include <cstdint>
#include <vector>

#include "tree/preorder_links.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// The vertices from `from` to `to`, both included ({from} when they are the
// same). Preconditions: `from` and `to` are vertices of `g`.
std::vector<Vertex> tree_path(const LinksView& g, Vertex from, Vertex to);

}  // namespace vorlin::internal::VORLIN_SUMS

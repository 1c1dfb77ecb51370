// What --pairs adds to an answer: the listed pairs in increasing order and,
// when asked for, the path of each.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "lib/outcome.hpp"
#include "tree/sum_width.hpp"
#include "tree/tree.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// The pairs of no edges, each end (every vertex, without flags) with
// itself, the `most` smallest by id, in order. O(n).
std::vector<std::pair<VertexId, VertexId>> self_pairs(const BuiltTree& tree,
                                                      std::span<const std::uint8_t> flags,
                                                      PairCount most);

// Fills each outcome's pair_paths from its pairs, over the tree the search
// left behind (as answer_path does); vertex to itself is that vertex alone.
void walk_listed_paths(std::span<Outcome> outcomes);

}  // namespace vorlin::internal::inline VORLIN_SUMS

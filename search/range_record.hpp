// What the search of a question with ranges keeps of each vertex at a
// centroid, and the question as it takes it.
#pragma once

#include <compare>
#include <cstdint>

#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// A vertex's path to the centroid: the centroid itself is (0, 0) in a
// subtree of its own, 0; the others are numbered from 1 in the order their
// subtrees were walked.
struct RangeRecord {
  PathSum sum;
  EdgeCount len;
  VertexId vertex;  // input id
  std::int32_t subtree;
};

// Pairs of distinct vertices whose path's sum lies in [sum_lo, sum_hi] and
// whose edge count lies in [len_lo, len_hi], len_lo at least 1: the paths
// of no edges are settled without a search.
struct RangeAsked {
  RequiredSum sum_lo;
  RequiredSum sum_hi;
  EdgeCount len_lo;
  EdgeCount len_hi;
  friend auto operator<=>(const RangeAsked&, const RangeAsked&) = default;
};

}  // namespace vorlin::internal::inline VORLIN_SUMS

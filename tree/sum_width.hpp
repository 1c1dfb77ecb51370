// The width the tree keeps its weights in, and the search adds them up in.
//
// Weights are read as 64-bit numbers (util/quantities.hpp), but nearly every
// tree's fit 32 bits, and then a link is twelve bytes and every path's sum
// fits 64 bits (n - 1 < 2^31 edges of at most 2^31 in magnitude: below
// 2^62). A tree whose weights need 64 bits keeps them so, and its paths
// (up to 2^31 - 2 edges of up to 2^63) are added up in 128 bits, exact for
// every path. The tree's builder and the whole search are compiled once for
// each width (tree/, search/ and lib/'s pipeline; CMake makes the second
// copy of each source with VORLIN_WIDE_SUMS defined), each copy in a
// namespace of its own: `narrow_sums` or `wide_sums`, inline in
// vorlin::internal, so that the code names neither and the linker never sees
// one name twice. Which one answers a tree is chosen by its weights
// (lib/search_width.hpp).
//
// Every file compiled in two widths opens `namespace
// vorlin::internal::VORLIN_SUMS` after including this header; what is the
// same in both (the edges as read, the questions, the answers) stays in
// vorlin::internal.
#pragma once

#include <algorithm>
#include <cstdint>

#if defined(VORLIN_WIDE_SUMS)
#define VORLIN_SUMS wide_sums
#else
#define VORLIN_SUMS narrow_sums
#endif

namespace vorlin::internal::inline VORLIN_SUMS {

#if defined(VORLIN_WIDE_SUMS)
// The weight of one edge, as the tree keeps it.
using LinkWeight = std::int64_t;
// The weight sum of a path, exact for every path of the tree.
__extension__ typedef __int128 PathSum;
// A path sum's bits, for differences that wrap (a box's span, a key's place).
__extension__ typedef unsigned __int128 SumBits;
inline constexpr bool kWideSums = true;
#else
using LinkWeight = std::int32_t;
using PathSum = std::int64_t;
using SumBits = std::uint64_t;
inline constexpr bool kWideSums = false;
#endif
static_assert(sizeof(SumBits) == sizeof(PathSum));

// A narrow path sum is exact for n - 1 weights of 32 bits, below 2^62 in
// magnitude, and so is NS - sum for an NS as large: a question whose sum no
// path of n vertices can reach is answered unsearched, which keeps every NS
// the narrow search sees that small. A wide sum is exact for any question.
inline bool sum_reachable(std::int64_t sum, std::int32_t vertices) {
  if constexpr (kWideSums) return true;
  // (n - 1) * 2^31, and a tree of one vertex searched as one of two.
  const std::int64_t most = std::max(std::int64_t{vertices} - 1, std::int64_t{1}) << 31;
  return sum >= -most && sum <= most;
}

}  // namespace vorlin::internal::VORLIN_SUMS

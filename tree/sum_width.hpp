// The width the tree keeps its weights in, and the search adds them up in.
//
// Weights are read as 64-bit numbers (util/quantities.hpp), but nearly every
// tree's fit 32 bits, and then a link is twelve bytes and every path's sum
// fits 64 bits (n - 1 < 2^31 edges of at most 2^31 in magnitude: below
// 2^62). The tree's builder and the whole search are compiled once for each
// of three widths, each copy in a namespace of its own, inline in
// vorlin::internal, so that the code names none of them and the linker never
// sees one name twice:
//   narrow_sums   32-bit weights, 64-bit sums: every weight fits 32 bits;
//   long_weights  64-bit weights, 64-bit sums: no path can weigh 2^62 in
//                 magnitude (the weights' magnitudes add up to less, or a
//                 path's at most twice the height's edges each weigh less
//                 than 2^62 over that many);
//   wide_sums     64-bit weights, 128-bit sums: any other tree (up to
//                 2^31 - 2 edges of up to 2^63 each, below 2^94).
// CMake makes the second and third copy of each source with
// VORLIN_LONG_WEIGHTS or VORLIN_WIDE_SUMS defined (vorlin_width_copies).
// Which one answers a tree is chosen by its weights and its height
// (lib/search_tree.hpp).
//
// Every file compiled in three widths opens `namespace
// vorlin::internal::inline VORLIN_SUMS` after including this header; what is the
// same in all (the edges as read, the questions, the answers) stays in
// vorlin::internal.
#pragma once

#include <algorithm>
#include <cstdint>

#if defined(VORLIN_WIDE_SUMS)
#define VORLIN_SUMS wide_sums
#define VORLIN_LINK_WEIGHT_BITS 64
#elif defined(VORLIN_LONG_WEIGHTS)
#define VORLIN_SUMS long_weights
#define VORLIN_LINK_WEIGHT_BITS 64
#else
#define VORLIN_SUMS narrow_sums
#define VORLIN_LINK_WEIGHT_BITS 32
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
#elif defined(VORLIN_LONG_WEIGHTS)
using LinkWeight = std::int64_t;
using PathSum = std::int64_t;
using SumBits = std::uint64_t;
inline constexpr bool kWideSums = false;
#else
using LinkWeight = std::int32_t;
using PathSum = std::int64_t;
using SumBits = std::uint64_t;
inline constexpr bool kWideSums = false;
#endif
static_assert(sizeof(SumBits) == sizeof(PathSum));

// A wide sum kept at a word's alignment, not two words': a record or slot
// that holds one (with alignas(8) on it) is then 24 bytes, not 32, where
// the search keeps one a vertex. Read and written whole, never through a
// reference.
#if defined(VORLIN_WIDE_SUMS)
#define VORLIN_PACKED_SUM [[gnu::packed]]
#else
#define VORLIN_PACKED_SUM
#endif
static_assert(sizeof(LinkWeight) * 8 == VORLIN_LINK_WEIGHT_BITS);

// Every path sum of a tree of this width lies within +-kMostPathSum, so
// that NS - sum is exact for any NS within it too. Narrow: n - 1 < 2^31
// weights of at most 2^31; long: the width's rule above bounds them; wide:
// 2^31 - 2 weights of at most 2^63.
inline constexpr PathSum kMostPathSum = kWideSums ? PathSum{1} << 94 : PathSum{1} << 62;
static_assert(kMostPathSum <= (PathSum{1} << (8 * sizeof(PathSum) - 2)),
              "NS - sum of two sums within the bound is exact");

// Whether a question's sum lies within what a path of a tree of `vertices`
// vertices of this width can weigh: one past it has no answer, and is not
// searched, which keeps every NS the search sees within kMostPathSum.
inline bool sum_reachable(std::int64_t sum, std::int32_t vertices) {
  if constexpr (kWideSums) return true;
  // Narrow: (n - 1) * 2^31, and a tree of one vertex searched as one of two.
  const std::int64_t most = VORLIN_LINK_WEIGHT_BITS == 32
                                ? std::max(std::int64_t{vertices} - 1, std::int64_t{1}) << 31
                                : static_cast<std::int64_t>(kMostPathSum);
  return sum >= -most && sum <= most;
}

}  // namespace vorlin::internal::VORLIN_SUMS

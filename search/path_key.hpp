// The key of `have`: a path's exact weight sum and its edge count; the box
// that bounds the keys a table will store; and the hash every table keyed by
// it uses.
#pragma once

#include <cstdint>
#include <optional>

#include "tree/sum_width.hpp"
#include "util/quantities.hpp"
#include "util/random_seed.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

struct PathKey {
  PathSum sum;  // exact: a path's weights can exceed 32 bits
  EdgeCount len;
  friend auto operator<=>(const PathKey&, const PathKey&) = default;
};

// A box that holds every key a table will store: sums from sum_lo to sum_hi,
// edge counts from 1 to max_len.
struct KeyBox {
  PathSum sum_lo;
  PathSum sum_hi;
  EdgeCount max_len;

  // Keys in the box (0 when it is empty), or nullopt when they are too many
  // to count in 64 bits: a span of sums near 2^63 times a long path length.
  std::optional<std::uint64_t> cells() const {
    if (sum_hi < sum_lo || max_len < 1) return 0;
    // sum_hi - sum_lo fits the sum's bits; the + 1 and the product may not
    // fit 64.
    const SumBits rows = static_cast<SumBits>(sum_hi) - static_cast<SumBits>(sum_lo);
    std::uint64_t cells = 0;
    if (rows >= UINT64_MAX || __builtin_mul_overflow(static_cast<std::uint64_t>(rows) + 1,
                                                     static_cast<std::uint64_t>(max_len), &cells)) {
      return std::nullopt;
    }
    return cells;
  }
};

// A hash keyed for each run: the sum, offset by a random key, plus the
// length times a random odd factor, then SplitMix64's finaliser (mix, in
// random_seed.hpp) to spread every bit over the slot bits. Input cannot
// choose keys that share slots, as it cannot know the keys; with fixed ones
// a star of 100,000 leaves with chosen weights drove a table to quadratic
// time. Plain multiply-shift with a random factor was tried and not kept: on
// arithmetic progressions some factors cluster the slots badly (displacement
// up to 33 times the keys, against 0.3 times with the finaliser). Only
// lookups are observable, never an order, so answers do not depend on the
// draw.
class PathKeyHash {
 public:
  PathKeyHash() : PathKeyHash(random_seed()) {}
  explicit PathKeyHash(std::uint64_t seed) : sum_key_(mix(seed)), len_factor_(mix(seed + 1) | 1) {}

  std::uint64_t operator()(PathKey key) const {
    // Cut to these widths, keys that differ only above them would share a
    // hash: as many of them as the input likes, one slot. A wide sum's high
    // word is mixed in first, so that it too is behind the random key.
    static_assert(sizeof(PathSum) <= 2 * sizeof(std::uint64_t), "the hash takes the sum whole");
    static_assert(sizeof(EdgeCount) <= sizeof(std::uint32_t), "the hash takes a 32-bit length");
    std::uint64_t low = static_cast<std::uint64_t>(key.sum);
    if constexpr (sizeof(PathSum) > sizeof(std::uint64_t)) {
      low += mix(static_cast<std::uint64_t>(static_cast<SumBits>(key.sum) >> 64) ^ len_factor_);
    }
    return mix((low ^ sum_key_) +
               static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.len)) * len_factor_);
  }

  // The same for a key kept as its place in a box (path_table.hpp): the
  // place, offset by the random key, through the finaliser.
  std::uint64_t of_place(std::uint64_t place) const { return mix(place ^ sum_key_); }

 private:
  std::uint64_t sum_key_;
  std::uint64_t len_factor_;
};

}  // namespace vorlin::internal::VORLIN_SUMS

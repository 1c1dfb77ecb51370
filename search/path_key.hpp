// The key of `have`: a path's exact weight sum and its edge count; the box
// that bounds the keys a table will store; and the hash every table keyed by
// it uses.
#pragma once

#include <cstdint>
#include <optional>

#include "util/quantities.hpp"
#include "util/random_seed.hpp"

namespace vorlin::internal {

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
    // A wider sum's span would be cut to 64 bits and seem to fit.
    static_assert(sizeof(PathSum) <= sizeof(std::uint64_t), "a box's span is taken in 64 bits");
    if (sum_hi < sum_lo || max_len < 1) return 0;
    // sum_hi - sum_lo is below 2^64; the + 1 and the product may not be.
    const std::uint64_t rows =
        static_cast<std::uint64_t>(sum_hi) - static_cast<std::uint64_t>(sum_lo);
    std::uint64_t cells = 0;
    if (rows == UINT64_MAX ||
        __builtin_mul_overflow(rows + 1, static_cast<std::uint64_t>(max_len), &cells)) {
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
    // hash: as many of them as the input likes, one slot.
    static_assert(sizeof(PathSum) <= sizeof(std::uint64_t), "the hash takes a 64-bit sum whole");
    static_assert(sizeof(EdgeCount) <= sizeof(std::uint32_t), "the hash takes a 32-bit length");
    return mix((static_cast<std::uint64_t>(key.sum) ^ sum_key_) +
               static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.len)) * len_factor_);
  }

 private:
  std::uint64_t sum_key_;
  std::uint64_t len_factor_;
};

}  // namespace vorlin::internal

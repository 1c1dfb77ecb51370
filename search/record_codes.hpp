// The ways a centroid's records are kept while its subtrees are paired:
// the team's, and a task's in a large component. Each has the same two
// calls: encode what a walk found, decode it to pair it.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "search/path_key.hpp"
#include "search/state.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// How a record is kept: whole, sixteen bytes, when its sums are wide...
struct WideRecords {
  using Stored = path_rec;
  const Stored& encode(const path_rec& r) const { return r; }
  const path_rec& decode(const Stored& s) const { return s; }
};

// ... or in eight, its key as a place in the box of every key the records
// can have, when the box has fewer than 2^32 places (small weights and a
// short NL: the common case). At 10^8 vertices the records were half the
// search's memory.
struct PackedRecords {
  struct Stored {
    std::uint32_t key;  // (sum - sum_lo) << len_bits | (len - 1)
    VertexId vertex;
  };
  static_assert(sizeof(Stored) == 8, "a packed record is a 32-bit key and a 32-bit id");
  PathSum sum_lo;
  unsigned len_bits;

  Stored encode(const path_rec& r) const {
    return {
        static_cast<std::uint32_t>(
            (static_cast<SumBits>(r.sum) - static_cast<SumBits>(sum_lo)) << len_bits |
            static_cast<std::uint32_t>(r.len - 1)),
        r.vertex};
  }
  path_rec decode(Stored s) const {
    return {sum_lo + static_cast<PathSum>(s.key >> len_bits),
            static_cast<EdgeCount>(s.key & ((std::uint32_t{1} << len_bits) - 1)) + 1, s.vertex};
  }

  // The code for records of 1 to `limit` edges whose sums lie in `box`, if
  // every one of them has a place in 32 bits.
  static std::optional<PackedRecords> fitting(const KeyBox& box, EdgeCount limit) {
    // The span is measured in the sum's bits and the lengths in 32: a wider
    // length would be cut short and could seem to fit.
    static_assert(sizeof(EdgeCount) <= sizeof(std::uint32_t), "a length is taken in 32 bits");
    if (box.sum_hi < box.sum_lo || limit < 1) return std::nullopt;
    const auto bits = static_cast<unsigned>(std::bit_width(static_cast<std::uint32_t>(limit - 1)));
    const SumBits span = static_cast<SumBits>(box.sum_hi) - static_cast<SumBits>(box.sum_lo);
    if (bits >= 32 || (span >> (32 - bits)) != 0) return std::nullopt;
    return PackedRecords{box.sum_lo, bits};
  }
};

// A task's records of a large component, beside `nw`, kept as PackedRecords
// when their keys fit 32 bits.
extern thread_local std::vector<PackedRecords::Stored> nw_packed;

}  // namespace vorlin::internal::VORLIN_SUMS

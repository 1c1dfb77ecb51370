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

// ... or packed, its key as a place in the box of every key the records can
// have, beside the input id: `Record` holds the two, its key as wide as the
// box allows.
template <class Record>
struct PackedRecordsIn {
  using Stored = Record;
  using Key = decltype(Stored::key);
  static constexpr unsigned kKeyBits = 8 * sizeof(Key);
  PathSum sum_lo;
  unsigned len_bits;

  Stored encode(const path_rec& r) const {
    return {
        static_cast<Key>((static_cast<SumBits>(r.sum) - static_cast<SumBits>(sum_lo)) << len_bits |
                         static_cast<Key>(static_cast<std::uint32_t>(r.len - 1))),
        r.vertex};
  }
  path_rec decode(Stored s) const {
    const Key key = s.key;
    return {sum_lo + static_cast<PathSum>(key >> len_bits),
            static_cast<EdgeCount>(key & ((Key{1} << len_bits) - 1)) + 1, s.vertex};
  }

  // The code for records of 1 to `limit` edges whose sums lie in `box`, if
  // every one of them has a place in a key.
  static std::optional<PackedRecordsIn> fitting(const KeyBox& box, EdgeCount limit) {
    // The span is measured in the sum's bits and the lengths in 32: a wider
    // length would be cut short and could seem to fit.
    static_assert(sizeof(EdgeCount) <= sizeof(std::uint32_t), "a length is taken in 32 bits");
    static_assert(sizeof(Key) <= sizeof(SumBits), "a key is measured in the sum's bits");
    if (box.sum_hi < box.sum_lo || limit < 1) return std::nullopt;
    const auto bits = static_cast<unsigned>(std::bit_width(static_cast<std::uint32_t>(limit - 1)));
    const SumBits span = static_cast<SumBits>(box.sum_hi) - static_cast<SumBits>(box.sum_lo);
    // In two shifts: a 64-bit span is not shifted by 64.
    if (bits >= kKeyBits || (span >> (kKeyBits - 1 - bits) >> 1) != 0) return std::nullopt;
    return PackedRecordsIn{box.sum_lo, bits};
  }
};

// ... in eight bytes when the box has fewer than 2^32 places (small weights
// and a short NL: the common case). At 10^8 vertices the records were half
// the search's memory.
struct ShortRecord {
  std::uint32_t key;  // (sum - sum_lo) << len_bits | (len - 1)
  VertexId vertex;
};
static_assert(sizeof(ShortRecord) == 8, "a packed record is a 32-bit key and a 32-bit id");
using PackedRecords = PackedRecordsIn<ShortRecord>;

// ... or in twelve when it has fewer than 2^64 (weights past 32 bits, which
// the box of 32 never holds), against sixteen or twenty-four whole: at 10^7
// vertices with 64-bit weights the first centroid's records were the
// largest of the search's buffers. Only the trees of 64-bit weights use it.
struct alignas(4) LongRecord {
  [[gnu::packed]] std::uint64_t key;
  VertexId vertex;
};
static_assert(sizeof(LongRecord) == 12, "a long packed record is a 64-bit key and a 32-bit id");
using LongPackedRecords = PackedRecordsIn<LongRecord>;
inline constexpr bool kLongPackedRecords = VORLIN_LINK_WEIGHT_BITS == 64;

// A task's records of a large component, beside `nw`, kept as PackedRecords
// when their keys fit 32 bits, or as LongPackedRecords when they fit 64.
extern thread_local std::vector<ShortRecord> nw_packed;
extern thread_local std::vector<LongRecord> nw_long_packed;

}  // namespace vorlin::internal::VORLIN_SUMS

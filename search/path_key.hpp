// The key of `have`: a path's exact weight sum and its edge count, and the
// hash every table keyed by it uses.
#pragma once

#include <cstdint>

namespace vorlin {

struct PathKey {
  std::int64_t sum;  // exact: a path's weights can exceed 32 bits
  std::int32_t len;
  friend auto operator<=>(const PathKey&, const PathKey&) = default;
};

// A box that holds every key a table will store: sums from sum_lo to sum_hi,
// edge counts from 1 to max_len.
struct KeyBox {
  std::int64_t sum_lo;
  std::int64_t sum_hi;
  std::int32_t max_len;

  // Keys in the box; 0 when it is empty.
  std::uint64_t cells() const {
    if (sum_hi < sum_lo || max_len < 1) return 0;
    return (static_cast<std::uint64_t>(sum_hi - sum_lo) + 1) * static_cast<std::uint64_t>(max_len);
  }
};

// Multiplicative mixing; the high half is well spread, so callers take
// their bits from there.
constexpr std::uint64_t path_key_hash(PathKey key) {
  return (static_cast<std::uint64_t>(key.sum) * 0x9E3779B97F4A7C15ull +
          static_cast<std::uint32_t>(key.len)) *
         0xC2B2AE3D27D4EB4Full;
}

}  // namespace vorlin

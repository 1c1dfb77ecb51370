#include "search/range_listing.hpp"

#include <algorithm>

#include "search/range_pairs.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {
namespace {

// The packed pair above which none gets in: the shared bar, or the largest
// of a full list if lower.
std::uint64_t bar_of(const std::vector<ListedPair>& listed,
                     const std::atomic<std::uint64_t>& shared) {
  const std::uint64_t bar = shared.load(std::memory_order_relaxed);
  return listing_full(listed) ? std::min(bar, packed_pair(listed.front())) : bar;
}

void lower_shared(std::atomic<std::uint64_t>& shared, std::uint64_t packed) {
  std::uint64_t bar = shared.load(std::memory_order_relaxed);
  while (packed < bar && !shared.compare_exchange_weak(bar, packed, std::memory_order_relaxed)) {
  }
}

}  // namespace

void list_range_pairs(std::span<const RangeRecord> by_sum, const RangeAsked& asked,
                      std::vector<ListedPair>& listed, std::atomic<std::uint64_t>& shared,
                      std::vector<std::uint32_t>& order) {
  std::uint64_t bar = bar_of(listed, shared);
  const auto first_of_bar = static_cast<std::uint32_t>(bar >> 32);
  order.clear();
  for (std::size_t k = 0; k < by_sum.size(); ++k) {
    if (static_cast<std::uint32_t>(by_sum[k].vertex) <= first_of_bar) {
      order.push_back(static_cast<std::uint32_t>(k));
    }
  }
  const auto later = [by_sum](std::uint32_t a, std::uint32_t b) {
    return by_sum[a].vertex > by_sum[b].vertex;
  };
  std::make_heap(order.begin(), order.end(), later);
  for (auto end = order.end(); end != order.begin(); --end) {
    std::pop_heap(order.begin(), end, later);
    const RangeRecord& r = by_sum[*(end - 1)];
    bar = bar_of(listed, shared);
    if (static_cast<std::uint32_t>(r.vertex) > static_cast<std::uint32_t>(bar >> 32)) return;
    const auto [first, past] = window_of(by_sum, r.sum, asked.sum_lo, asked.sum_hi);
    const EdgeCount lo = asked.len_lo - r.len;
    const EdgeCount hi = asked.len_hi - r.len;
    for (const RangeRecord& x : by_sum.subspan(first, past - first)) {
      if (x.vertex <= r.vertex || x.subtree == r.subtree || x.len < lo || x.len > hi) continue;
      const ListedPair pair{r.vertex, x.vertex};
      if (packed_pair(pair) > bar || !list_pair(listed, pair)) continue;
      if (listing_full(listed)) {
        lower_shared(shared, packed_pair(listed.front()));
        bar = bar_of(listed, shared);
      }
    }
  }
}

}  // namespace vorlin::internal::inline VORLIN_SUMS

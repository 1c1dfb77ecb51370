#include "search/range_listing.hpp"

#include <algorithm>
#include <bit>

#include "search/range_pairs.hpp"
#include "util/tuning.hpp"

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

// by_sum again by edge count, stably: each count's records by sum.
void group_by_length(std::span<const RangeRecord> by_sum, EdgeCount deepest,
                     RangeListingScratch& work) {
  const auto counts = static_cast<std::size_t>(deepest) + 2;
  work.len_starts.assign(counts, 0);
  for (const RangeRecord& r : by_sum) ++work.len_starts[static_cast<std::size_t>(r.len) + 1];
  for (std::size_t l = 1; l < counts; ++l) work.len_starts[l] += work.len_starts[l - 1];
  work.cursor.assign(work.len_starts.begin(), work.len_starts.end());
  work.by_len.resize(by_sum.size());
  for (const RangeRecord& r : by_sum) {
    work.by_len[work.cursor[static_cast<std::size_t>(r.len)]++] = r;
  }
}

// One record's listing: its bar, and the pairs it offers.
struct Lister {
  const RangeAsked& asked;
  std::vector<ListedPair>& listed;
  std::atomic<std::uint64_t>& shared;
  std::uint64_t bar;

  void offer(const RangeRecord& r, const RangeRecord& x, EdgeCount lo, EdgeCount hi) {
    if (x.vertex <= r.vertex || x.subtree == r.subtree || x.len < lo || x.len > hi) return;
    const ListedPair pair{r.vertex, x.vertex};
    if (packed_pair(pair) > bar || !list_pair(listed, pair)) return;
    if (listing_full(listed)) {
      lower_shared(shared, packed_pair(listed.front()));
      bar = bar_of(listed, shared);
    }
  }

  // r's partners: its window of sums read whole, or by edge count where
  // that reads fewer records.
  void partners_of(const RangeRecord& r, std::span<const RangeRecord> by_sum, EdgeCount deepest,
                   const RangeListingScratch& work) {
    const EdgeCount lo = std::max(asked.len_lo - r.len, EdgeCount{0});
    const EdgeCount hi = std::min(asked.len_hi - r.len, deepest);
    if (lo > hi) return;
    const auto [first, past] = window_of(by_sum, r.sum, asked.sum_lo, asked.sum_hi);
    const auto searches = static_cast<std::size_t>(hi - lo + 1) * 2 *
                          static_cast<std::size_t>(std::bit_width(by_sum.size()));
    if (past - first <= searches) {
      for (const RangeRecord& x : by_sum.subspan(first, past - first)) offer(r, x, lo, hi);
      return;
    }
    const std::span<const RangeRecord> by_len(work.by_len);
    for (auto l = static_cast<std::size_t>(lo); l <= static_cast<std::size_t>(hi); ++l) {
      const std::size_t begin = work.len_starts[l];
      const std::span<const RangeRecord> run =
          by_len.subspan(begin, work.len_starts[l + 1] - begin);
      if (run.empty()) continue;
      const auto [from, to] = window_of(run, r.sum, asked.sum_lo, asked.sum_hi);
      for (const RangeRecord& x : run.subspan(from, to - from)) offer(r, x, lo, hi);
    }
  }
};

}  // namespace

void list_range_pairs(std::span<const RangeRecord> by_sum, const RangeAsked& asked,
                      EdgeCount deepest, std::vector<ListedPair>& listed,
                      std::atomic<std::uint64_t>& shared, RangeListingScratch& work) {
  Lister lister{asked, listed, shared, bar_of(listed, shared)};
  const auto first_of_bar = static_cast<std::uint32_t>(lister.bar >> 32);
  // Each record as its vertex and place, in one word that sorts by vertex.
  std::vector<std::uint64_t>& order = work.order;
  order.clear();
  for (std::size_t k = 0; k < by_sum.size(); ++k) {
    const auto vertex = static_cast<std::uint32_t>(by_sum[k].vertex);
    if (vertex <= first_of_bar) order.push_back(std::uint64_t{vertex} << 32 | k);
  }
  if (order.empty()) return;
  if (!work.grouped) group_by_length(by_sum, deepest, work);
  work.grouped = true;
  const auto take = [&](std::uint64_t key) {
    const RangeRecord& r = by_sum[static_cast<std::uint32_t>(key)];
    lister.bar = bar_of(listed, shared);
    if (static_cast<std::uint32_t>(r.vertex) > static_cast<std::uint32_t>(lister.bar >> 32)) {
      return false;
    }
    lister.partners_of(r, by_sum, deepest, work);
    return true;
  };
  // The smallest vertices first, in order: where pairs abound they fill the
  // list, and the bar then stops the walk. The rest, where they did not,
  // in any order, each passed over once past the bar: a sort of them all
  // would cost more than the order saves.
  const std::size_t first_round =
      std::min(order.size(), static_cast<std::size_t>(std::max<PairCount>(
                                 PairCount{tuning.range_listing_first_records},
                                 2 * std::min<PairCount>(listed_most, order.size()))));
  const auto round_end = order.begin() + static_cast<std::ptrdiff_t>(first_round);
  std::nth_element(order.begin(), round_end - 1, order.end());
  std::sort(order.begin(), round_end);
  for (auto at = order.begin(); at != round_end; ++at) {
    if (!take(*at)) return;
  }
  for (auto at = round_end; at != order.end(); ++at) take(*at);
}

}  // namespace vorlin::internal::inline VORLIN_SUMS

/*
 * Orders a centroid's records by sum, then groups them by subtree. The radix passes and the
 * grouping are stable counting passes, each keeping the order made before it, so sort_by_sum must
 * run before group_by_subtree for the groups to come out sorted.
 */
#include "search/range_sort.hpp"

#include <algorithm>
#include <array>

#include "util/tuning.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {
namespace {

// LSD radix passes of 8 bits over `key`, the bits of `span` (the largest
// key), from *from into *to and back, *from ending sorted.
template <class Key>
void radix_passes(std::vector<RangeRecord>*& from, std::vector<RangeRecord>*& to, SumBits span,
                  Key&& key) {
  // The width is tested first, since a shift by the whole width is undefined. A span of 0 needs no
  // pass, 255 one and 265 two.
  for (int shift = 0; shift < static_cast<int>(8 * sizeof(SumBits)) && (span >> shift) != 0;
       shift += 8) {
    std::array<std::size_t, 257> at{};
    const auto digit = [&key, shift](const RangeRecord& r) {
      return static_cast<std::size_t>((key(r) >> shift) & 255);
    };
    for (const RangeRecord& r : *from) ++at[digit(r) + 1];
    for (std::size_t d = 1; d < at.size(); ++d) at[d] += at[d - 1];
    for (const RangeRecord& r : *from) (*to)[at[digit(r)]++] = r;
    std::swap(from, to);
  }
}

void radix_sort(std::vector<RangeRecord>& out, std::vector<RangeRecord>& spare, bool by_len) {
  const auto [low, high] =
      std::minmax_element(out.begin(), out.end(),
                          [](const RangeRecord& a, const RangeRecord& b) { return a.sum < b.sum; });
  // Offsets from the smallest sum put negative sums in order too: -5, 3 and 260 become 0, 8 and
  // 265.
  const auto lowest = static_cast<SumBits>(low->sum);
  const SumBits span = static_cast<SumBits>(high->sum) - lowest;
  spare.resize(out.size());
  std::vector<RangeRecord>* from = &out;
  std::vector<RangeRecord>* to = &spare;
  // The lesser key goes first: the stable passes over the sums then keep edge counts ascending
  // within a sum.
  if (by_len) {
    const auto longest =
        std::max_element(out.begin(), out.end(),
                         [](const RangeRecord& a, const RangeRecord& b) { return a.len < b.len; });
    radix_passes(from, to, static_cast<SumBits>(longest->len),
                 [](const RangeRecord& r) { return static_cast<SumBits>(r.len); });
  }
  radix_passes(from, to, span,
               [lowest](const RangeRecord& r) { return static_cast<SumBits>(r.sum) - lowest; });
  // An odd number of passes ends in `spare`.
  if (from != &out) out.swap(spare);
}

}  // namespace

void sort_by_sum(std::vector<RangeRecord>& records, std::vector<RangeRecord>& spare, bool by_len) {
  if (records.size() >= tuning.range_radix_records) {
    radix_sort(records, spare, by_len);
    return;
  }
  std::sort(records.begin(), records.end(), [](const RangeRecord& a, const RangeRecord& b) {
    return a.sum < b.sum || (a.sum == b.sum && a.len < b.len);
  });
}

void group_by_subtree(const std::vector<RangeRecord>& by_sum, std::int32_t subtrees,
                      std::vector<RangeRecord>& by_subtree, std::vector<std::size_t>& starts) {
  // Counting two places up makes starts[t + 1] subtree t's cursor, which ends as the start of t +
  // 1. Subtrees 0, 1, 1, 2 give 0, 0, 1, 3, 4 before the placing and 0, 1, 3, 4, 4 after.
  starts.assign(static_cast<std::size_t>(subtrees) + 3, 0);
  for (const RangeRecord& r : by_sum) ++starts[static_cast<std::size_t>(r.subtree) + 2];
  for (std::size_t t = 2; t < starts.size(); ++t) starts[t] += starts[t - 1];
  by_subtree.resize(by_sum.size());
  for (const RangeRecord& r : by_sum)
    by_subtree[starts[static_cast<std::size_t>(r.subtree) + 1]++] = r;
}

}  // namespace vorlin::internal::inline VORLIN_SUMS

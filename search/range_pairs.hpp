// The pairs through one centroid for questions with ranges: of its records
// (range_record.hpp), the pairs of two different subtrees whose sums add up
// into the sum's range and whose edge counts into the edge range.
//
// The records are sorted by sum once (range_sort.hpp: a radix sort over the
// bits their sums span, O(m) a pass). For a record i, its partners are a
// window of that order, [sum_lo - s_i, sum_hi - s_i], which slides one way
// as s_i falls: sweep_windows walks the records from the largest sum down,
// each record entering and leaving the window once. What the window holds by edge count
// answers each record's query over [len_lo - l_i, len_hi - l_i]:
//   count: a Fenwick tree (length_counts.hpp) gives the ordered pairs of
//     the records, a record with itself too; the pairs of different
//     subtrees are those of all the records less those of each subtree
//     alone (the same sweep over each subtree's own records), halved;
//   best: the smallest vertex of another subtree in the window
//     (best_partners.hpp) is each record's best partner, and the smallest
//     of the pairs so made is the centroid's.
// The window's ends are never computed: s_i + s_j is compared with the
// range's ends, exact for every two path sums of the tree (sum_width.hpp).
// Time: O(m log depth) for m records, on top of the sort; memory O(m).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "search/best_partners.hpp"
#include "search/length_counts.hpp"
#include "search/range_record.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// Where a sweep over the records from k = to - 1 down to `from` starts:
// the window [first, past) of record to - 1, whose records the caller has
// already entered. The whole sweep starts from the empty window past the
// largest sum.
struct SweepStart {
  std::size_t from;
  std::size_t to;
  std::size_t first;
  std::size_t past;
};

// For each record from the largest sum down, hands `visit` the record once
// `enter` and `leave` have made the window hold exactly the records j with
// sum_lo <= s_i + s_j <= sum_hi. `by_sum` is sorted by sum, ascending; with
// `start`, only the records [start.from, start.to) are visited.
template <class Enter, class Leave, class Visit>
void sweep_windows(std::span<const RangeRecord> by_sum, PathSum sum_lo, PathSum sum_hi,
                   Enter&& enter, Leave&& leave, Visit&& visit,
                   std::optional<SweepStart> start = std::nullopt) {
  const std::size_t m = by_sum.size();
  const SweepStart at = start.value_or(SweepStart{0, m, 0, 0});
  std::size_t first = at.first;  // the window is [first, past)
  std::size_t past = at.past;
  for (std::size_t k = at.to; k-- > at.from;) {
    const PathSum s = by_sum[k].sum;
    while (first < m && s + by_sum[first].sum < sum_lo) {
      if (first < past) leave(by_sum[first]);
      ++first;
    }
    if (past < first) past = first;
    while (past < m && s + by_sum[past].sum <= sum_hi) enter(by_sum[past++]);
    visit(by_sum[k]);
  }
}

// The window of a record of sum `s`, [first, past): the records j with
// sum_lo <= s + s_j <= sum_hi.
inline std::pair<std::size_t, std::size_t> window_of(std::span<const RangeRecord> by_sum, PathSum s,
                                                     PathSum sum_lo, PathSum sum_hi) {
  const auto first =
      std::partition_point(by_sum.begin(), by_sum.end(),
                           [s, sum_lo](const RangeRecord& x) { return s + x.sum < sum_lo; });
  const auto past = std::partition_point(
      first, by_sum.end(), [s, sum_hi](const RangeRecord& x) { return s + x.sum <= sum_hi; });
  return {static_cast<std::size_t>(first - by_sum.begin()),
          static_cast<std::size_t>(past - by_sum.begin())};
}

// What a centroid's records are sorted and matched with, kept by a thread
// from centroid to centroid.
struct RangeScratch {
  std::vector<RangeRecord> records;  // as collected, subtree by subtree
  std::vector<RangeRecord> by_sum;
  std::vector<RangeRecord> spare;
  std::vector<RangeRecord> by_subtree;  // by subtree, each by sum
  std::vector<std::size_t> starts;      // subtree t is [starts[t], starts[t + 1]) of by_subtree
  std::vector<std::uint32_t> order;     // smallest_pair_by_vertex's
  LengthCounts counts;
  BestByLength best;
};

// Sorts scratch.records by sum into scratch.by_sum (taking their place);
// when `grouped`, by edge count within a sum, and by subtree into
// scratch.by_subtree too (`subtrees` of them, 0 the centroid's), each in
// the order of sums and edge counts.
void sort_records(RangeScratch& scratch, std::int32_t subtrees, bool grouped);

// The ordered pairs (i, j), i = j too, of `by_sum` that `asked` takes.
// With one sum asked, and the records by edge count within each sum
// (sort_records' `grouped`), each run of one sum meets the one run whose
// sums complete it, both by edge count: O(m), exact_sum_pairs.
PairCount ordered_pairs(std::span<const RangeRecord> by_sum, const RangeAsked& asked,
                        EdgeCount deepest, LengthCounts& counts);

// ordered_pairs for asked.sum_lo = asked.sum_hi.
PairCount exact_sum_pairs(std::span<const RangeRecord> by_sum, const RangeAsked& asked);

// ordered_pairs' sweep over the records `start` says (all of them when
// none), from the window `counts` holds.
PairCount swept_pairs(std::span<const RangeRecord> by_sum, const RangeAsked& asked,
                      LengthCounts& counts, std::optional<SweepStart> start = std::nullopt);

// The smallest pair, smaller id first, of two records of `by_sum` in
// different subtrees that `asked` takes; (0, 0) for none.
std::pair<VertexId, VertexId> smallest_pair(std::span<const RangeRecord> by_sum,
                                            const RangeAsked& asked, EdgeCount deepest,
                                            BestByLength& best);

// smallest_pair when it is quick to find: the records are tried in the
// order of their vertices, each looking at its window of sums, until one
// has a partner. The first that has one is the smaller of its pair (a
// smaller partner would have been tried first, and found it), and the
// pair is the smallest. Only vertices up to `bound`, the best pair's first
// found so far, are tried; (0, 0) when none of them has a partner, nullopt
// when they looked at more records than tuning.range_vertex_order_budget
// times theirs, where the sweep is cheaper. `order` is scratch.
std::optional<std::pair<VertexId, VertexId>> smallest_pair_by_vertex(
    std::span<const RangeRecord> by_sum, const RangeAsked& asked, VertexId bound,
    std::vector<std::uint32_t>& order);

// The pairs of different subtrees among the sorted records that `asked`
// takes (sort_records, `grouped` when counting). With `on_team`, the sweeps
// of many records are shared with the team's free threads (range_team.hpp).
PairCount pairs_between_subtrees(RangeScratch& scratch, const RangeAsked& asked, EdgeCount deepest,
                                 bool on_team = false);

}  // namespace vorlin::internal::inline VORLIN_SUMS

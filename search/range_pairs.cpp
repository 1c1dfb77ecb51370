/*
 * Takes a centroid's collected records to a count of matching pairs or to the smallest one.
 * Sorting comes first, because the sweeps and window searches depend on the order by sum, and
 * counting needs the grouped form too. A count covers all the records and then each subtree,
 * choosing for each set between a double loop, a walk over runs of equal sums and a sweep. The
 * smallest pair comes from a sweep, or from trying vertices in order, which may give up.
 */
#include "search/range_pairs.hpp"

#include <algorithm>

#include "search/range_sort.hpp"
#include "search/range_team.hpp"
#include "util/tuning.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {
namespace {

bool takes(const RangeAsked& asked, PathSum sum, EdgeCount len) {
  return sum >= PathSum{asked.sum_lo} && sum <= PathSum{asked.sum_hi} && len >= asked.len_lo &&
         len <= asked.len_hi;
}

}  // namespace

// The swap leaves the previous by_sum in scratch.records, so that list need not be empty
// afterwards. Without `grouped`, by_subtree and starts stay as they were.
void sort_records(RangeScratch& scratch, std::int32_t subtrees, bool grouped) {
  // The records are sorted where they lie: a copy of them was a fresh
  // buffer's page faults at every large centroid.
  scratch.by_sum.swap(scratch.records);
  sort_by_sum(scratch.by_sum, scratch.spare, grouped);
  if (grouped) group_by_subtree(scratch.by_sum, subtrees, scratch.by_subtree, scratch.starts);
}

PairCount ordered_pairs(std::span<const RangeRecord> by_sum, const RangeAsked& asked,
                        EdgeCount deepest, LengthCounts& counts) {
  PairCount total = 0;
  // Each way must count (i, i), (i, j) and (j, i) alike: pairs_between_subtrees subtracts results
  // that may come from different ways.
  if (by_sum.size() <= tuning.range_one_by_one_records) {
    for (const RangeRecord& a : by_sum) {
      for (const RangeRecord& b : by_sum) total += takes(asked, a.sum + b.sum, a.len + b.len);
    }
    return total;
  }
  if (asked.sum_lo == asked.sum_hi) return exact_sum_pairs(by_sum, asked);
  counts.reset(deepest);
  return swept_pairs(by_sum, asked, counts);
}

// The runs of sums rise from the bottom while `past` only falls. For sums 1, 2, 2, 5 and 4 asked,
// the 1 drops the 5 and finds no 3, then the run of 2s meets itself for up to four ordered pairs.
PairCount exact_sum_pairs(std::span<const RangeRecord> by_sum, const RangeAsked& asked) {
  const PathSum sum{asked.sum_lo};
  const std::size_t m = by_sum.size();
  PairCount total = 0;
  std::size_t past = m;  // past the partners' run of sums, from the top down
  for (std::size_t a = 0; a < m;) {
    const PathSum s = by_sum[a].sum;
    std::size_t a_end = a + 1;
    while (a_end < m && by_sum[a_end].sum == s) ++a_end;
    while (past > 0 && s + by_sum[past - 1].sum > sum) --past;
    if (past > 0 && s + by_sum[past - 1].sum == sum) {
      std::size_t b = past - 1;
      while (b > 0 && by_sum[b - 1].sum == by_sum[past - 1].sum) --b;
      // Both runs by edge count: as l_i grows its partners' counts fall.
      std::size_t lo = past;
      std::size_t hi = past;
      // Within [b, past), lo and hi stop at the first partner long enough and the first too long.
      // For edge counts 2 to 3, own counts 1, 2 and partners 0, 1, 2: l = 1 takes partners 1 and
      // 2, l = 2 takes 0 and 1, four in all.
      for (std::size_t i = a; i < a_end; ++i) {
        const EdgeCount l = by_sum[i].len;
        while (hi > b && by_sum[hi - 1].len > asked.len_hi - l) --hi;
        while (lo > b && by_sum[lo - 1].len >= asked.len_lo - l) --lo;
        if (hi > lo) total += hi - lo;
      }
    }
    a = a_end;
  }
  return total;
}

// Leaving adds all ones, which in wrapping arithmetic takes back the one added on entering.
// `counts` is not reset here: it must be empty, or hold exactly the window `start` describes.
PairCount swept_pairs(std::span<const RangeRecord> by_sum, const RangeAsked& asked,
                      LengthCounts& counts, std::optional<SweepStart> start) {
  PairCount total = 0;
  sweep_windows(
      by_sum, asked.sum_lo, asked.sum_hi, [&counts](const RangeRecord& r) { counts.add(r.len, 1); },
      [&counts](const RangeRecord& r) { counts.add(r.len, ~PairCount{0}); },
      [&](const RangeRecord& r) {
        total += counts.between(asked.len_lo - r.len, asked.len_hi - r.len);
      },
      start);
  return total;
}

// Records leave the window in the order they entered, so within an edge count the oldest goes
// first and pop is told only the count.
std::pair<VertexId, VertexId> smallest_pair(std::span<const RangeRecord> by_sum,
                                            const RangeAsked& asked, EdgeCount deepest,
                                            BestByLength& best) {
  best.reset(deepest);
  std::pair<std::uint32_t, std::uint32_t> found{BestTwo::kNone, BestTwo::kNone};
  sweep_windows(
      by_sum, asked.sum_lo, asked.sum_hi,
      [&best](const RangeRecord& r) {
        best.push(r.len, static_cast<std::uint32_t>(r.vertex), r.subtree);
      },
      [&best](const RangeRecord& r) { best.pop(r.len); },
      [&](const RangeRecord& r) {
        const std::uint32_t partner =
            best.best(asked.len_lo - r.len, asked.len_hi - r.len).other_than(r.subtree);
        if (partner == BestTwo::kNone) return;
        const auto own = static_cast<std::uint32_t>(r.vertex);
        found = std::min(found, std::pair{std::min(own, partner), std::max(own, partner)});
      });
  if (found.first == BestTwo::kNone) return {0, 0};
  return {static_cast<VertexId>(found.first), static_cast<VertexId>(found.second)};
}

namespace {

// The smallest vertex of a subtree other than r's among the records that
// `asked` pairs with r: those of its window of sums, found by two binary
// searches, looked at one by one. Adds what it looked at to `spent`.
std::uint32_t smallest_partner(std::span<const RangeRecord> by_sum, const RangeRecord& r,
                               const RangeAsked& asked, std::size_t& spent) {
  const auto [first, past] = window_of(by_sum, r.sum, asked.sum_lo, asked.sum_hi);
  // The added 32 makes records with empty windows use up the budget too.
  spent += past - first + 32;
  const EdgeCount lo = asked.len_lo - r.len;
  const EdgeCount hi = asked.len_hi - r.len;
  std::uint32_t partner = BestTwo::kNone;
  for (const RangeRecord& x : by_sum.subspan(first, past - first)) {
    if (x.len >= lo && x.len <= hi && x.subtree != r.subtree) {
      partner = std::min(partner, static_cast<std::uint32_t>(x.vertex));
    }
  }
  return partner;
}

}  // namespace

std::optional<std::pair<VertexId, VertexId>> smallest_pair_by_vertex(
    std::span<const RangeRecord> by_sum, const RangeAsked& asked, VertexId bound,
    std::vector<std::uint32_t>& order) {
  order.clear();
  for (std::size_t k = 0; k < by_sum.size(); ++k) {
    // A vertex equal to `bound` stays in, as its pair may still have a smaller second vertex.
    if (by_sum[k].vertex <= bound) order.push_back(static_cast<std::uint32_t>(k));
  }
  // A heap of the smallest vertex on top: made in O(m), and each record
  // tried costs O(log m), where the first few usually settle it.
  const auto later = [by_sum](std::uint32_t a, std::uint32_t b) {
    return by_sum[a].vertex > by_sum[b].vertex;
  };
  std::make_heap(order.begin(), order.end(), later);
  const std::size_t budget = tuning.range_vertex_order_budget * by_sum.size() + 256;
  std::size_t spent = 0;
  for (auto end = order.end(); end != order.begin(); --end) {
    std::pop_heap(order.begin(), end, later);
    const RangeRecord& r = by_sum[*(end - 1)];
    const std::uint32_t partner = smallest_partner(by_sum, r, asked, spent);
    if (partner != BestTwo::kNone) {
      const auto own = static_cast<std::uint32_t>(r.vertex);
      return std::pair{static_cast<VertexId>(std::min(own, partner)),
                       static_cast<VertexId>(std::max(own, partner))};
    }
    if (spent > budget) return std::nullopt;
  }
  return std::pair<VertexId, VertexId>{0, 0};
}

// Two records of one subtree share an edge to the centroid, so their sums make no path and are
// taken out by asking the same question of each subtree. With the centroid and two neighbours,
// edge counts 1 to 2 and all sums fitting: 8 ordered pairs, less 0, 1 and 1, halved is 3.
PairCount pairs_between_subtrees(RangeScratch& scratch, const RangeAsked& asked, EdgeCount deepest,
                                 bool on_team) {
  const auto pairs_of = [&](std::span<const RangeRecord> records) {
    if (on_team && asked.sum_lo != asked.sum_hi && records.size() >= tuning.range_team_records) {
      return ordered_pairs_on_team(records, asked, deepest);
    }
    return ordered_pairs(records, asked, deepest, scratch.counts);
  };
  PairCount total = pairs_of(scratch.by_sum);
  const std::span<const RangeRecord> grouped(scratch.by_subtree);
  // `starts` has subtrees + 3 entries, hence t + 2: for subtrees = 2, t takes 0, 1 and 2.
  for (std::size_t t = 0; t + 2 < scratch.starts.size(); ++t) {
    const std::size_t begin = scratch.starts[t];
    total -= pairs_of(grouped.subspan(begin, scratch.starts[t + 1] - begin));
  }
  return total / 2;
}

}  // namespace vorlin::internal::inline VORLIN_SUMS

/*
 * Counts pairs over sorted records by summing independent runs. A serial pass first builds a table
 * of edge counts before each run boundary; tasks then only read it, each rebuilding its own
 * window's counts by subtraction before sweeping. Their results are added once all have finished.
 */
#include "search/range_team.hpp"

#include <omp.h>

#include <algorithm>
#include <vector>

#include "search/length_counts.hpp"
#include "search/range_pairs.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {
namespace {

// How many of each edge count lie before every run's start: runs[r] holds
// counts 0 to deepest of the records [0, r * run).
struct RunCounts {
  std::size_t run;
  std::size_t counts;  // deepest + 1
  std::vector<PairCount> before;

  // The records of each edge count before `at`, added to `into` times `sign`.
  void add_before(std::span<const RangeRecord> by_sum, std::size_t at, PairCount sign,
                  LengthCounts& into) const {
    // With runs of 3, at = 7 takes row 2, which covers records 0 to 5, and adds record 6 singly.
    const std::size_t r = at / run;
    for (std::size_t l = 0; l < counts; ++l) {
      if (before[r * counts + l] != 0) {
        into.add(static_cast<EdgeCount>(l), before[r * counts + l] * sign);
      }
    }
    for (std::size_t k = r * run; k < at; ++k) into.add(by_sum[k].len, sign);
  }
};

}  // namespace

PairCount ordered_pairs_on_team(std::span<const RangeRecord> by_sum, const RangeAsked& asked,
                                EdgeCount deepest) {
  const std::size_t m = by_sum.size();
  if (m == 0) return 0;
  const std::size_t runs = 4 * static_cast<std::size_t>(std::max(omp_get_num_threads(), 1));
  // Rounded up, so the runs cover every record: 5 records in 4 runs give a length of 2, and the
  // last run is empty.
  RunCounts counted{(m + runs - 1) / runs, static_cast<std::size_t>(deepest) + 1, {}};
  counted.before.assign((runs + 1) * counted.counts, 0);
  // Row r is row r - 1 plus the run between them, so rows must be filled in order. Each len must
  // be at most deepest, or it would land outside its row.
  for (std::size_t r = 1; r <= runs; ++r) {
    std::copy_n(counted.before.begin() + static_cast<std::ptrdiff_t>((r - 1) * counted.counts),
                counted.counts,
                counted.before.begin() + static_cast<std::ptrdiff_t>(r * counted.counts));
    const std::size_t end = std::min(m, r * counted.run);
    for (std::size_t k = (r - 1) * counted.run; k < end; ++k) {
      ++counted.before[r * counted.counts + static_cast<std::size_t>(by_sum[k].len)];
    }
  }
  // Each task writes only its own slot, and the taskloop waits for its tasks, so the sum below
  // needs no lock.
  std::vector<PairCount> found(runs, 0);
#pragma omp taskloop default(shared) grainsize(1)
  for (std::size_t r = 0; r < runs; ++r) {
    const std::size_t from = r * counted.run;
    const std::size_t to = std::min(m, from + counted.run);
    if (from >= to) continue;
    const auto [first, past] = window_of(by_sum, by_sum[to - 1].sum, asked.sum_lo, asked.sum_hi);
    LengthCounts counts;
    counts.reset(deepest);
    counted.add_before(by_sum, past, 1, counts);
    // All bits set is minus one in unsigned arithmetic, leaving the counts of [first, past).
    counted.add_before(by_sum, first, ~PairCount{0}, counts);
    found[r] = swept_pairs(by_sum, asked, counts, SweepStart{from, to, first, past});
  }
  PairCount total = 0;
  for (const PairCount f : found) total += f;
  return total;
}

}  // namespace vorlin::internal::inline VORLIN_SUMS

// ordered_pairs (range_pairs.hpp) of many records on the team's free
// threads: the sweep cut into runs of records, each an OpenMP task that
// starts at its first record's window. The window's edge counts there are
// those before its end less those before its start, each a count kept at
// every run's start plus the run's records up to it, so that no run walks
// more than its own share and the window's ends. Called from a task of the
// search's team, or from one thread alone.
#pragma once

#include <span>

#include "search/range_record.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

PairCount ordered_pairs_on_team(std::span<const RangeRecord> by_sum, const RangeAsked& asked,
                                EdgeCount deepest);

}  // namespace vorlin::internal::inline VORLIN_SUMS

// The records of a centroid for questions with ranges (range_record.hpp)
// in the orders their sweeps take: by sum, and by edge count within a sum
// where the counts need it; and by subtree, each in that order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/range_record.hpp"
#include "tree/sum_width.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// Sorts `records` in place by sum, by edge count within a sum when
// `by_len`: below tuning.range_radix_records by comparisons, else by LSD
// radix passes of 8 bits over the bits the sums span above the smallest
// (two for sums within 65,536 of each other, one more for edge counts
// below 256), through `spare`.
void sort_by_sum(std::vector<RangeRecord>& records, std::vector<RangeRecord>& spare, bool by_len);

// `by_sum`'s records by subtree (0 to `subtrees`), each in by_sum's order,
// into `by_subtree`: subtree t is [starts[t], starts[t + 1]) of it.
void group_by_subtree(const std::vector<RangeRecord>& by_sum, std::int32_t subtrees,
                      std::vector<RangeRecord>& by_subtree, std::vector<std::size_t>& starts);

}  // namespace vorlin::internal::inline VORLIN_SUMS

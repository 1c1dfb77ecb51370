// --pairs for questions with ranges: at one centroid, the smallest pairs of
// two different subtrees whose sums add up into the sum's range and whose
// edge counts into the edge range, put among those listed so far.
//
// A pair is listed from its smaller vertex: the records of the smallest
// vertices are taken first in their order (1,024, or twice the pairs
// listed, selected and sorted), the others after them in any order, and
// each reads its partners among the records of the sums that complete its
// own into the range (range_pairs.hpp's window_of), offering every record
// of another subtree above it whose edge count fits. Of two ways to read
// them it takes the cheaper: the whole window of sums, or, where that is
// long, the window within each edge count that fits, the records also kept
// by edge count and sum. Once the list is full its largest pair is a bar,
// lowered further by what other tasks listed (`shared`): a record whose
// vertex lies past the bar's first starts no pair that gets in, and
// neither does any after it in order.
// Time: O(m + depth) to select and group m records, O(R log R) to sort the
// R first, then, for each record taken up to the bar's first vertex, the
// lesser of its window's records and O(log m) an edge count that fits,
// plus the records of fitting sum and count it reads. Memory: the list,
// and the records once more.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "search/listed_pairs.hpp"
#include "search/range_record.hpp"
#include "tree/sum_width.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// What the listing at a centroid works with, kept from centroid to centroid.
struct RangeListingScratch {
  std::vector<std::uint64_t> order;  // the records taken, by vertex
  std::vector<RangeRecord> by_len;   // by edge count, each by sum
  // Edge count l is [len_starts[l], len_starts[l + 1]) of by_len.
  std::vector<std::size_t> len_starts;
  std::vector<std::size_t> cursor;
  // Whether by_len holds the centroid's records: made once, for the first
  // question that reads them, whichever it is.
  bool grouped = false;
};

// Lists into `listed` (at most listed_most pairs, list_pair's heap) the
// pairs of `by_sum`, sorted by sum, no record deeper than `deepest`, that
// `asked` takes. `shared` is the packed bar of the question's fullest list
// on any task, which this lowers once `listed` is full. `scratch.grouped`
// is false for a centroid's first question.
void list_range_pairs(std::span<const RangeRecord> by_sum, const RangeAsked& asked,
                      EdgeCount deepest, std::vector<ListedPair>& listed,
                      std::atomic<std::uint64_t>& shared, RangeListingScratch& scratch);

}  // namespace vorlin::internal::inline VORLIN_SUMS

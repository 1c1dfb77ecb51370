// --pairs for questions with ranges: at one centroid, the smallest pairs of
// two different subtrees whose sums add up into the sum's range and whose
// edge counts into the edge range, put among those listed so far.
//
// A pair is listed from its smaller vertex: the records are taken in the
// order of their vertices (a heap, so that only those taken cost more than
// its making), and each reads the window of sums its partners lie in
// (range_pairs.hpp's window_of), offering every record of another subtree
// above it whose edge count fits. Once the list is full its largest pair is
// a bar, lowered further by what other tasks listed (`shared`): a record
// whose vertex lies past the bar's first starts no pair that gets in, and
// neither does any after it. Time: O(m) for the heap of m records, then
// O(log m) and the window's records for each record taken, which are those
// up to the bar's first vertex; memory, the list.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "search/listed_pairs.hpp"
#include "search/range_record.hpp"
#include "tree/sum_width.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// Lists into `listed` (at most listed_most pairs, list_pair's heap) the
// pairs of `by_sum`, sorted by sum, that `asked` takes. `shared` is the
// packed bar of the question's fullest list on any task, which this
// lowers once `listed` is full; `order` is scratch.
void list_range_pairs(std::span<const RangeRecord> by_sum, const RangeAsked& asked,
                      std::vector<ListedPair>& listed, std::atomic<std::uint64_t>& shared,
                      std::vector<std::uint32_t>& order);

}  // namespace vorlin::internal::inline VORLIN_SUMS

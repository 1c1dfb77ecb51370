// The centroid decomposition for questions with ranges: the same splits as
// the exact search's (find_centroid, sizes kept up to date as centroids
// are removed), with, at each centroid, its records collected no deeper
// than the longest edge range asks and matched by range_pairs.hpp for
// every question in turn. Pieces of task_min_size vertices or more go to
// OpenMP tasks that any thread of the team takes; each thread keeps its
// own finds, combined once all are done (the smallest pair, the counts
// added, the listed pairs merged), so the answers never depend on the
// threads.
// Time: O(n log n) records in all, each sorted by a few radix passes and
// swept in O(log depth) a question, depth no more than the longest range's
// upper end: O(n log n log depth) a question, whatever the ranges' widths.
#pragma once

#include <span>
#include <vector>

#include "search/range_record.hpp"
#include "search/state.hpp"
#include "tree/sum_width.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// Decomposes the whole tree `load` set up (its sizes rooted at `entry`)
// for `asked`, on search_threads threads, and returns what it found for
// each, in order; counts too when `count`. The pairs are of two vertices
// that is_end flags, when it is given. With listed_most, each lists its
// smallest pairs (range_listing.hpp), its best the least of them, left
// (0, 0) for the caller to take from the list.
std::vector<FoundPairs> split_ranges(Vertex entry, std::span<const RangeAsked> asked, bool count);

}  // namespace vorlin::internal::inline VORLIN_SUMS

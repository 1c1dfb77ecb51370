// The offsets of a stable counting sort done in runs: given how many items
// each run has for each bucket, where each run's share of each bucket goes
// when the buckets lie end to end, each holding its runs' shares in run
// order. Runs that then place their items in their own order give the order
// one pass over all runs would.
//
// Time: O(runs x buckets). Used by the sort into lists and by the search's
// dealing of records into parts.
#pragma once

#include <cstddef>
#include <vector>

namespace vorlin::internal {

// `counts[run * buckets + bucket]` becomes where that run's share of that
// bucket starts; `first` gets where each bucket starts, and the total last
// (buckets + 1 entries).
template <class Count>
void bucket_offsets(std::vector<Count>& counts, std::size_t runs, std::size_t buckets,
                    std::vector<Count>& first) {
  first.assign(buckets + 1, 0);
  Count total = 0;
  for (std::size_t b = 0; b < buckets; ++b) {
    first[b] = total;
    for (std::size_t r = 0; r < runs; ++r) {
      const Count here = counts[r * buckets + b];
      counts[r * buckets + b] = total;
      total += here;
    }
  }
  first[buckets] = total;
}

}  // namespace vorlin::internal

// How many records of each edge count a window holds, and how many lie in a
// range of counts: a Fenwick tree over the counts 0 to the deepest, so that
// a query costs O(log depth) however wide the range.
#pragma once

#include <cstddef>
#include <vector>

#include "util/quantities.hpp"

namespace vorlin::internal {

class LengthCounts {
 public:
  // Empty, for counts 0 to `deepest`.
  void reset(EdgeCount deepest) { tree_.assign(static_cast<std::size_t>(deepest) + 2, 0); }

  // `delta` is +1 or -1: the counts wrap as unsigned, and end up exact.
  void add(EdgeCount len, PairCount delta) {
    for (auto i = static_cast<std::size_t>(len) + 1; i < tree_.size(); i += i & (~i + 1)) {
      tree_[i] += delta;
    }
  }

  // The records whose count lies in [lo, hi], either end past the table
  // taken as its edge.
  PairCount between(EdgeCount lo, EdgeCount hi) const {
    const auto deepest = static_cast<EdgeCount>(tree_.size()) - 2;
    if (lo < 0) lo = 0;
    if (hi > deepest) hi = deepest;
    if (lo > hi) return 0;
    return up_to(hi) - (lo == 0 ? 0 : up_to(lo - 1));
  }

 private:
  PairCount up_to(EdgeCount len) const {
    PairCount sum = 0;
    for (auto i = static_cast<std::size_t>(len) + 1; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
  }

  std::vector<PairCount> tree_;
};

}  // namespace vorlin::internal

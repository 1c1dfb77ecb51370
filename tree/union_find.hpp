// Disjoint sets over 0..size-1 with union by size and path halving, to find
// the first edge that closes a cycle once the input is known not to be a tree.
// Time: amortised inverse-Ackermann per operation.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace vorlin::internal {

class UnionFind {
 public:
  // Adds a new singleton set and returns its element.
  std::int32_t add() {
    parent_.push_back(static_cast<std::int32_t>(parent_.size()));
    size_.push_back(1);
    return parent_.back();
  }

  std::int32_t find(std::int32_t x) {
    while (parent_[x] != x) {
      parent_[x] = parent_[parent_[x]];
      x = parent_[x];
    }
    return x;
  }

  // Joins the sets of a and b; false when they were already one set.
  bool unite(std::int32_t a, std::int32_t b) {
    a = find(a);
    b = find(b);
    if (a == b) return false;
    if (size_[a] < size_[b]) std::swap(a, b);
    parent_[b] = a;
    size_[a] += size_[b];
    return true;
  }

 private:
  std::vector<std::int32_t> parent_;
  std::vector<std::int32_t> size_;
};

}  // namespace vorlin::internal

// Disjoint sets over 0..size-1 with union by size and path halving, to find
// the first edge that closes a cycle once the input is known not to be a tree.
// Time: amortised inverse-Ackermann per operation.
#pragma once

#include <utility>
#include <vector>

#include "util/quantities.hpp"

namespace vorlin::internal {

class UnionFind {
 public:
  // Adds a new singleton set and returns its element.
  Vertex add() {
    parent_.push_back(static_cast<Vertex>(parent_.size()));
    size_.push_back(1);
    return parent_.back();
  }

  Vertex find(Vertex x) {
    while (parent_[x] != x) {
      parent_[x] = parent_[parent_[x]];
      x = parent_[x];
    }
    return x;
  }

  // Joins the sets of a and b; false when they were already one set.
  bool unite(Vertex a, Vertex b) {
    a = find(a);
    b = find(b);
    if (a == b) return false;
    if (size_[a] < size_[b]) std::swap(a, b);
    parent_[b] = a;
    size_[a] += size_[b];
    return true;
  }

 private:
  std::vector<Vertex> parent_;
  std::vector<VertexCount> size_;
};

}  // namespace vorlin::internal

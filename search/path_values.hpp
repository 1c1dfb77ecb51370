// What a table keyed by path (path_table.hpp) holds for each key, for each
// question the search answers. A value is empty, as a slot never stored is,
// or it merges with the value of another path of the same key.
#pragma once

#include <algorithm>

#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// Each also says what one path to a vertex stores (of_path), and how many
// pairs a path makes with the paths of a value it meets (pairs_with).

// The smallest input vertex id among the paths of a key: `have`'s value.
struct SmallestVertex {
  VertexId vertex = 0;  // 0: none
  static SmallestVertex of_path(VertexId to) { return {to}; }
  bool empty() const { return vertex == 0; }
  void merge(SmallestVertex other) { vertex = std::min(vertex, other.vertex); }
  // Not counted: the pair with `vertex` is all there is to know.
  static constexpr bool kCounts = false;
  PairCount pairs_with() const { return 0; }
};

// The smallest vertex and how many paths have the key, for counting the
// qualifying pairs as well as finding the best one.
struct VertexAndCount {
  VertexId vertex = 0;
  VertexCount count = 0;  // 0: none; a key has at most n paths
  static VertexAndCount of_path(VertexId to) { return {to, 1}; }
  bool empty() const { return count == 0; }
  static constexpr bool kCounts = true;
  PairCount pairs_with() const { return static_cast<PairCount>(count); }
  void merge(VertexAndCount other) {
    vertex = std::min(vertex, other.vertex);
    count += other.count;
  }
};

}  // namespace vorlin::internal::VORLIN_SUMS

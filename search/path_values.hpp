// What a table keyed by path (path_table.hpp) holds for each key, for each
// question the search answers. A value is empty, as a slot never stored is,
// or it merges with the value of another path of the same key.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vorlin {

// The smallest input vertex id among the paths of a key: `have`'s value.
struct SmallestVertex {
  std::int32_t vertex = 0;  // 0: none
  bool empty() const { return vertex == 0; }
  void merge(SmallestVertex other) { vertex = std::min(vertex, other.vertex); }
};

// The smallest vertex and how many paths have the key, for counting the
// qualifying pairs as well as finding the best one.
struct VertexAndCount {
  std::int32_t vertex = 0;
  std::int32_t count = 0;  // 0: none; a key has at most n paths
  bool empty() const { return count == 0; }
  void merge(VertexAndCount other) {
    vertex = std::min(vertex, other.vertex);
    count += other.count;
  }
};

}  // namespace vorlin

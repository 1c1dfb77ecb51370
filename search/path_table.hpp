// The table behind `have`: for each path key (weight sum, edge count) the
// smallest input vertex id, among the subtrees merged so far at the current
// centroid, whose path to the centroid has that key.
//
// Only its lookup and keep-the-smallest semantics are observable, never its
// order, so the container behind it can be swapped freely.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

namespace vorlin {

struct PathKey {
  std::int64_t sum;  // exact: a path's weights can exceed 32 bits
  std::int32_t len;
  friend auto operator<=>(const PathKey&, const PathKey&) = default;
};

class PathTable {
 public:
  // The vertex stored at `key`, or 0 when there is none.
  std::int32_t find(PathKey key) const {
    auto it = table_.find(key);
    return it == table_.end() ? 0 : it->second;
  }

  // Stores `vertex` at `key` unless a smaller vertex is already there.
  void keep_smallest(PathKey key, std::int32_t vertex) {
    auto [it, inserted] = table_.try_emplace(key, vertex);
    if (!inserted && vertex < it->second) it->second = vertex;
  }

  void clear() { table_.clear(); }
  bool empty() const { return table_.empty(); }

 private:
  std::map<PathKey, std::int32_t> table_;
};

}  // namespace vorlin

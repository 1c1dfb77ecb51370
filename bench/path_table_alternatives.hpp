// Other containers behind `have`, for measuring against the built-in table
// (bench/compare_tables.sh). Each wraps a map from PathKey to vertex in the
// interface the search uses. VORLIN_PATH_TABLE_ALTERNATIVE picks one:
//   1 std::map, 2 std::unordered_map, 3 boost::unordered_flat_map,
//   4 absl::flat_hash_map.
// The hash maps all use PathKeyHash, so that only the containers differ.
#pragma once

#include <cstddef>
#include <cstdint>

#include "search/path_key.hpp"

#if VORLIN_PATH_TABLE_ALTERNATIVE == 1
#include <map>
#elif VORLIN_PATH_TABLE_ALTERNATIVE == 2
#include <unordered_map>
#elif VORLIN_PATH_TABLE_ALTERNATIVE == 3
#include <boost/unordered/unordered_flat_map.hpp>
#elif VORLIN_PATH_TABLE_ALTERNATIVE == 4
#include <absl/container/flat_hash_map.h>
#else
#error "VORLIN_PATH_TABLE_ALTERNATIVE must be 1 to 4"
#endif

namespace vorlin {

struct PathKeyHasher {
  PathKeyHash hash;
  std::size_t operator()(PathKey key) const { return static_cast<std::size_t>(hash(key) >> 32); }
};

class PathTable {
 public:
  void expect_keys(const KeyBox&, std::int32_t) {}
  void prepare(std::size_t keys, std::size_t) {
#if VORLIN_PATH_TABLE_ALTERNATIVE != 1
    table_.reserve(keys);
#else
    (void)keys;
#endif
  }

  std::int32_t find(PathKey key) const {
    auto it = table_.find(key);
    return it == table_.end() ? 0 : it->second;
  }

  void keep_smallest(PathKey key, std::int32_t vertex) {
    auto [it, inserted] = table_.try_emplace(key, vertex);
    if (!inserted && vertex < it->second) it->second = vertex;
  }

  void clear() {
    table_.clear();
  }
  bool empty() const {
    return table_.empty();
  }
  void prefetch(PathKey) const {}

 private:
#if VORLIN_PATH_TABLE_ALTERNATIVE == 1
  std::map<PathKey, std::int32_t> table_;
#elif VORLIN_PATH_TABLE_ALTERNATIVE == 2
  std::unordered_map<PathKey, std::int32_t, PathKeyHasher> table_;
#elif VORLIN_PATH_TABLE_ALTERNATIVE == 3
  boost::unordered_flat_map<PathKey, std::int32_t, PathKeyHasher> table_;
#else
  absl::flat_hash_map<PathKey, std::int32_t, PathKeyHasher> table_;
#endif
};

}  // namespace vorlin

// A general-purpose map behind the search's per-centroid tables, in the
// interface the search uses, for measuring the built-in table against
// (bench/compare_tables.sh). The hash maps use the built-in table's hash, so
// that only the containers differ.
#pragma once

#include <cstddef>
#include <cstdint>

#include "search/path_key.hpp"
#include "search/path_values.hpp"

namespace vorlin::internal {

struct PathKeyHasher {
  PathKeyHash hash;
  std::size_t operator()(PathKey key) const { return static_cast<std::size_t>(hash(key)); }
};

template <class Map, class Value>
class MapTable {
 public:
  void expect_keys(const KeyBox&, std::int32_t) {}
  void expect_hashed_keys(const KeyBox&) {}
  bool direct() const { return false; }
  void address_directly(bool) {}
  void prepare(std::size_t keys, std::size_t) {
    if constexpr (requires(Map & m) { m.reserve(keys); }) table_.reserve(keys);
  }
  Value find(PathKey key) const {
    auto it = table_.find(key);
    return it == table_.end() ? Value{} : it->second;
  }
  void merge(PathKey key, Value value) {
    auto [it, inserted] = table_.try_emplace(key, value);
    if (!inserted) it->second.merge(value);
  }
  void clear() { table_.clear(); }
  bool empty() const { return table_.empty(); }
  void prefetch(PathKey) const {}
  // A map finds a key from the key alone: nothing is found ahead.
  struct Probe {};
  Probe probe(PathKey) const { return {}; }
  void prefetch_at(Probe) const {}
  Value find(PathKey key, Probe) const { return find(key); }
  void merge(PathKey key, Probe, Value value) { merge(key, value); }

 private:
  Map table_;
};

}  // namespace vorlin::internal

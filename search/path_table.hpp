// The table behind `have`: for each path key (weight sum, edge count) the
// smallest input vertex id, among the subtrees merged so far at the current
// centroid, whose path to the centroid has that key. A key never stored reads
// as 0, "no vertex".
//
// Only lookup and keep-the-smallest are observable, never an order, so this is
// an open-addressing hash table with linear probing: a free slot holds vertex
// 0, the table is kept at most half full, and it remembers which slots it
// filled, so that emptying it per centroid costs time in proportion to the
// keys stored, not to the table. `prepare` sizes the slots in play to the
// component at hand, which keeps a small component's probes in few cache lines.
#pragma once

#include "search/path_key.hpp"

#ifdef VORLIN_PATH_TABLE_ALTERNATIVE
// Benchmark builds that compare other containers (bench/compare_tables.sh).
#include "path_table_alternatives.hpp"
#else

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace vorlin {

class PathTable {
 public:
  PathTable() { resize(kMinSlots); }

  // Makes room for `keys` keys without growing; a hint, not a limit.
  // Precondition: the table is empty.
  void prepare(std::size_t keys) {
    const std::size_t want = std::max(kMinSlots, std::bit_ceil(2 * keys));
    if (want > capacity()) resize(want);
    used_ = std::min(capacity(), want);
  }

  // The vertex stored at `key`, or 0 when there is none.
  std::int32_t find(PathKey key) const {
    for (std::size_t at = home(key);; at = (at + 1) & (used_ - 1)) {
      const Slot& s = slots_[at];
      if (s.vertex == 0) return 0;
      if (s.sum == key.sum && s.len == key.len) return s.vertex;
    }
  }

  // Stores `vertex` at `key` unless a smaller vertex is already there.
  // Precondition: vertex >= 1.
  void keep_smallest(PathKey key, std::int32_t vertex) {
    for (std::size_t at = home(key);; at = (at + 1) & (used_ - 1)) {
      Slot& s = slots_[at];
      if (s.vertex == 0) {
        s = {key.sum, key.len, vertex};
        filled_.push_back(static_cast<std::uint32_t>(at));
        if (filled_.size() * 2 > used_) grow();
        return;
      }
      if (s.sum == key.sum && s.len == key.len) {
        s.vertex = std::min(s.vertex, vertex);
        return;
      }
    }
  }

  void clear() {
    for (std::uint32_t at : filled_) slots_[at].vertex = 0;
    filled_.clear();
  }

  bool empty() const { return filled_.empty(); }

  // Brings `key`'s first slot towards the cache ahead of a find or store.
  void prefetch(PathKey key) const { __builtin_prefetch(&slots_[home(key)]); }

 private:
  struct Slot {
    std::int64_t sum;
    std::int32_t len;
    std::int32_t vertex;  // 0: free
  };
  static constexpr std::size_t kMinSlots = 16;

  std::size_t capacity() const { return slots_.size(); }

  std::size_t home(PathKey key) const {
    return static_cast<std::size_t>(path_key_hash(key) >> 32) & (used_ - 1);
  }

  void resize(std::size_t slots) {
    std::vector<Slot>().swap(slots_);  // let go of the old slots first
    slots_.assign(slots, Slot{0, 0, 0});
    used_ = slots;
  }

  // Doubles the slots in use, moving every entry to its new home. Rare, so
  // kept out of keep_smallest's way.
  [[gnu::noinline, gnu::cold]] void grow() {
    moving_.clear();
    for (std::uint32_t at : filled_) moving_.push_back(slots_[at]);
    clear();
    used_ *= 2;
    if (used_ > capacity()) resize(used_);
    for (const Slot& s : moving_) {
      // Keys are distinct here: only a free slot is looked for.
      std::size_t at = home({s.sum, s.len});
      while (slots_[at].vertex != 0) at = (at + 1) & (used_ - 1);
      slots_[at] = s;
      filled_.push_back(static_cast<std::uint32_t>(at));
    }
  }

  // Beyond the slots listed in filled_, every slot is free.
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> filled_;
  std::vector<Slot> moving_;  // grow's scratch, kept for its capacity
  std::size_t used_ = 0;      // slots in play, a power of two
};

}  // namespace vorlin

#endif  // VORLIN_PATH_TABLE_ALTERNATIVE

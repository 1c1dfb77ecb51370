// Finds a vertex by its name while the edges are read: an open-addressing
// table of the names' vertex ids with linear probing, kept at most two
// thirds full (its 8-byte slots are a fifth of the reader's memory on
// 10^7 names), whose hash of a name's bytes is keyed for each run, so that no
// input can be prepared to share slots (as read/id_index.hpp does for ids).
// A probe that still runs past kLongestProbe slots draws a new key and
// places the names again. Time: O(1) expected per lookup, plus the name's
// length.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "read/name_hash.hpp"
#include "tree/vertex_names.hpp"
#include "util/quantities.hpp"
#include "util/random_seed.hpp"
#include "util/whole_pages.hpp"

namespace vorlin::internal {

class NameIndex {
 public:
  explicit NameIndex(const VertexNames& names, std::uint64_t seed = random_seed())
      : names_(names), key_(mix(seed)) {
    rehash(16);
  }

  // Drops the slots' pages, before the index is freed into a heap that
  // keeps them (util/room_to_grow.hpp).
  void release() { release_pages(slots_.data(), slots_.data() + slots_.size()); }

  // Changes when a new key is drawn, and with it every name's hash.
  std::uint64_t key() const { return key_; }

  // The hash find() takes for `name` (name_hash.hpp).
  std::uint32_t hash(std::string_view name) const {
    return static_cast<std::uint32_t>(name_hash(key_, name) >> 32);
  }

  // Asks for the memory a find() of `hash` reads first: its home slot,
  // then, once that has come, where the name in it starts, then its bytes.
  // Each step reads what the one before fetched.
  void prefetch(std::uint32_t hashed, int step) const {
    const Slot& slot = slots_[hashed & mask_];
    if (step == 0) {
      __builtin_prefetch(&slot);
    } else if (slot.hash == hashed && slot.id != 0) {
      if (step == 1) {
        names_.prefetch_start(slot.id);
      } else {
        __builtin_prefetch(names_.name(slot.id).data());
      }
    }
  }

  // The vertex named `name`, whose hash() is `hashed`, or 0 when it is
  // new: the caller then adds the name to the table as vertex
  // names.size() + 1 and calls added().
  VertexId find(std::string_view name, std::uint32_t hashed) {
    hash_ = hashed;
    std::uint32_t at = hash_ & mask_;
    for (std::uint32_t probe = 0;; ++probe, at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (slot.id == 0) {
        free_ = at;
        long_probe_ = probe > kLongestProbe;
        return 0;
      }
      if (slot.hash == hash_ && names_.name(slot.id) == name) return slot.id;
    }
  }

  // The name find() did not find is now vertex names.size().
  void added() {
    slots_[free_] = {names_.size(), hash_};
    if (++size_ * 3 > slots_.size() * 2) {
      grow();
    } else if (long_probe_) {
      key_ = mix(key_ ^ random_seed());
      rehash(slots_.size());
    }
  }

 private:
  static constexpr std::uint32_t kLongestProbe = 400;

  struct Slot {
    VertexId id;         // 0: free
    std::uint32_t hash;  // the name's, which spares most comparisons and the growth's hashing
  };

  // Twice the slots, each name placed again by the hash its slot keeps.
  void grow() {
    std::vector<Slot> old(slots_.size() * 2, Slot{0, 0});
    old.swap(slots_);
    mask_ = static_cast<std::uint32_t>(slots_.size() - 1);
    for (const Slot& slot : old) {
      if (slot.id != 0) place(slot);
    }
    // The old slots' block stays in the heap (room_to_grow.hpp says why).
    release_pages(old.data(), old.data() + old.size());
  }

  // Every name hashed again, under a new key.
  void rehash(std::size_t capacity) {
    std::vector<Slot>(capacity, Slot{0, 0}).swap(slots_);
    mask_ = static_cast<std::uint32_t>(capacity - 1);
    for (VertexId id = 1; id <= names_.size(); ++id) place({id, hash(names_.name(id))});
  }

  void place(const Slot& slot) {
    std::uint32_t at = slot.hash & mask_;
    while (slots_[at].id != 0) at = (at + 1) & mask_;
    slots_[at] = slot;
  }

  const VertexNames& names_;
  std::vector<Slot> slots_;
  std::uint64_t key_;
  std::uint32_t hash_ = 0;  // of the name find() looked up last
  std::uint32_t mask_ = 0;
  std::uint32_t free_ = 0;  // the slot it ended at
  bool long_probe_ = false;
  std::size_t size_ = 0;
};

}  // namespace vorlin::internal

// Maps the input's vertex ids (any values from 1 to 2^31 - 1) to dense
// indices, so that memory follows the number of vertices, not the largest id.
// Ids below a limit the caller sets from the vertex count are looked up in a
// plain array, as most inputs number their vertices from 1; the rest go to an
// open-addressing table with linear probing, kept at most half full, whose
// hash is keyed for each run (see search/path_key.hpp): with a fixed one,
// ids chosen to share slots drove it to quadratic time. Time: O(1) expected
// per lookup, whatever the ids.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "tree/edge_list.hpp"
#include "util/quantities.hpp"
#include "util/random_seed.hpp"

namespace vorlin::internal {

class IdIndex {
 public:
  // Ids below `direct_limit` use the array: 4 bytes each.
  explicit IdIndex(std::size_t direct_limit, std::uint64_t seed = random_seed())
      : direct_(direct_limit, 0), key_(mix(seed)) {
    rehash(16);
  }

  // The index stored for `id`, or `fresh` after storing it there when `id`
  // is new; `inserted` tells which. Preconditions: id >= 1 (0 marks a free
  // slot) and fresh >= 1.
  Vertex find_or_insert(VertexId id, Vertex fresh, bool& inserted) {
    if (static_cast<std::size_t>(id) < direct_.size()) {
      Vertex& index = direct_[id];
      inserted = index == 0;
      if (inserted) index = fresh;
      return index;
    }
    std::uint32_t at = slot_of(id);
    for (;; at = (at + 1) & mask_) {
      if (slots_[at].id == id) {
        inserted = false;
        return slots_[at].index;
      }
      if (slots_[at].id == 0) break;
    }
    inserted = true;
    slots_[at] = {id, fresh};
    if (++size_ * 2 > slots_.size()) rehash(slots_.size() * 2);
    return fresh;
  }

  // How far the ids in the table sit from their home slots, added up (see
  // PathTable::displacement).
  std::size_t displacement() const {
    std::size_t total = 0;
    for (std::uint32_t at = 0; at <= mask_; ++at) {
      if (slots_[at].id != 0) total += (at - slot_of(slots_[at].id)) & mask_;
    }
    return total;
  }

 private:
  struct Slot {
    VertexId id;
    Vertex index;
  };

  std::uint32_t slot_of(VertexId id) const {
    static_assert(sizeof(VertexId) <= sizeof(std::uint64_t), "the hash takes an id in one word");
    return static_cast<std::uint32_t>(mix(static_cast<std::uint64_t>(id) ^ key_) >> shift_);
  }

  void rehash(std::size_t capacity) {
    std::vector<Slot> old(capacity, Slot{0, 0});
    old.swap(slots_);
    // At most 2^31 - 1 ids, at most half the slots: 2^32 slots at the most.
    static_assert(std::numeric_limits<VertexCount>::max() <= INT32_MAX,
                  "the slots are numbered in 32 bits");
    mask_ = static_cast<std::uint32_t>(capacity - 1);
    shift_ = 64 - static_cast<unsigned>(__builtin_ctzll(capacity));
    for (const Slot& s : old) {
      if (s.id == 0) continue;
      std::uint32_t at = slot_of(s.id);
      while (slots_[at].id != 0) at = (at + 1) & mask_;
      slots_[at] = s;
    }
  }

  std::vector<Vertex> direct_;  // 0: not seen
  std::vector<Slot> slots_;
  std::uint64_t key_;
  std::uint32_t mask_ = 0;
  unsigned shift_ = 64;
  std::size_t size_ = 0;
};

// Dense index in `list` of input id `id`, made on its first appearance: the
// next index, its id noted in id_of, and the search's start when it is 1.
inline Vertex dense_vertex(IdIndex& index_of, EdgeList& list, VertexId id) {
  bool inserted = false;
  const Vertex index = index_of.find_or_insert(id, list.vertex_count() + 1, inserted);
  if (inserted) {
    list.id_of.push_back(id);
    if (id == 1) list.search_start = index;
  }
  return index;
}

}  // namespace vorlin::internal

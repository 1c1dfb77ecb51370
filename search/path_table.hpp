// The table behind `have`: for each path key (weight sum, edge count) a value
// (path_values.hpp) over the paths of the subtrees merged so far at the
// current centroid that have that key: the smallest input vertex id, or that
// and how many paths there are. A key never stored reads as the empty value.
//
// Only lookup and keep-the-smallest are observable, never an order, so this is
// an open-addressing hash table with linear probing, its hash seeded per run
// (path_key.hpp): a free slot holds the
// empty value, the table is kept at most half full (two thirds, once it has
// room for every key expected: see grow), and it remembers which slots it
// filled, so that emptying it per centroid costs time in proportion to the
// keys stored, not to the table. `prepare` sizes the slots in play to the
// component at hand, which keeps a small component's probes in few cache lines.
//
// When every key is known to lie in a small box (small weights and a short
// required length, the common case), the keys address a plain array instead:
// a store or lookup is one access to a value, with no hashing or probing.
//
// With 64-bit weights, when the box of every key hashed has fewer than 2^64
// places (a short required length), a slot keeps the key as its place in the
// box, (sum - lowest) beside (len - 1): twelve bytes beside the smallest
// vertex, against sixteen, or twenty-four with 128-bit sums. At 10^7
// vertices with 64-bit weights the slots were most of the search's memory.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "search/path_key.hpp"
#include "search/path_values.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

template <class Value>
class PathTableOf {
 public:
  explicit PathTableOf(std::uint64_t seed = random_seed()) : hash_(seed) { resize(kMinSlots); }

  // The most cells a direct array may have for a tree of `vertex_count`
  // vertices: two a vertex (8 or 16 bytes, less than a vertex's share of the
  // tree's own tables), and never fewer than 2^16 (256 or 512 KiB, which
  // stays in the second-level cache), so that small trees with small weights
  // use it.
  static std::uint64_t direct_cells_limit(VertexCount vertex_count) {
    // The cells, two a vertex, and the slots, room for no more keys than
    // vertices, are numbered in 32 bits (filled_).
    static_assert(sizeof(VertexCount) <= sizeof(std::uint32_t), "a vertex count is 32 bits");
    const auto vertices = static_cast<std::uint64_t>(std::max<VertexCount>(vertex_count, 0));
    return std::max<std::uint64_t>(std::uint64_t{1} << 16, 2 * vertices);
  }

  // The one place that chooses how keys are addressed. Every key stored from
  // now on lies in `box`: when the box holds at most direct_cells_limit keys,
  // they are addressed directly, else hashed, as they are when the box is too
  // large to count. Lookups may ask for any key. Precondition: the table is
  // empty.
  void expect_keys(const KeyBox& box, VertexCount vertex_count) {
    const std::optional<std::uint64_t> cells = box.cells();
    direct_ = cells && *cells != 0 && *cells <= direct_cells_limit(vertex_count);
    if (!direct_) {
      std::vector<Value>().swap(cells_);
      return;
    }
    box_ = box;
    rows_ = static_cast<std::uint64_t>(box.sum_hi) - static_cast<std::uint64_t>(box.sum_lo) + 1;
    cells_.assign(*cells, Value{});
  }

  bool direct() const { return direct_; }

  // Whether the keys from now on lie in expect_keys's box and use its
  // direct array, or are hashed; direct only if the box chose it. With many
  // questions, those whose keys the box holds take the array, the longer
  // ones the slots. Precondition: the table is empty.
  void address_directly(bool within_box) {
    assert(empty());
    direct_ = within_box && !cells_.empty();
  }

  // Makes room for `likely` keys without growing, and should more come, grows
  // at once to room for `most` (records to merge, one key each at most), or
  // fewer when the paths merged so far shared keys (expected_keys): all
  // hints, not limits. Growing step by step would rehash every key at each
  // step and, as the slots of each step are new memory, touch about twice
  // the final table. Precondition: the table is empty.
  void prepare(std::size_t likely, std::size_t most) {
    most_keys_ = most;
    merged_ = 0;
    if (direct_) return;
    const std::size_t want = slots_for(likely);
    if (want > capacity()) resize(want);
    use_slots(std::min(capacity(), want));
  }

  // The value stored at `key`, empty when there is none.
  Value find(PathKey key) const {
    if (direct_) {
      const std::size_t at = cell(key);
      return at == kOutside ? Value{} : cells_[at];
    }
    if constexpr (kPlaceSlots) {
      if (places()) {
        const std::optional<std::uint64_t> place = place_of(key);
        return place ? find_in(place_slots_, *place) : Value{};
      }
    }
    return find_in(slots_, key);
  }

  // Stores `value` at `key`, merged with the value already there.
  // Precondition: `value` is not empty.
  void merge(PathKey key, Value value) {
    if (direct_) {
      const std::size_t at = cell(key);
      assert(at != kOutside);
      Value& v = cells_[at];
      if (v.empty()) {
        v = value;
        filled_.push_back(static_cast<std::uint32_t>(at));
      } else {
        v.merge(value);
      }
      return;
    }
    if constexpr (kPlaceSlots) {
      if (places()) {
        const std::optional<std::uint64_t> place = place_of(key);
        assert(place);
        merge_in(place_slots_, *place, value);
        return;
      }
    }
    merge_in(slots_, key, value);
  }

  // Where the search for a hashed key starts: its home slot and, kept as a
  // place, the place. Found once for a key's prefetch and its find or
  // merge (probes_ahead.hpp), which hash it twice otherwise.
  struct Probe {
    std::size_t at;  // kOutside: a key no slot can hold
    std::uint64_t place;
    std::size_t used;  // the slots in play it was found for
  };

  // Precondition: the keys are hashed.
  Probe probe(PathKey key) const {
    assert(!direct_);
    if constexpr (kPlaceSlots) {
      if (places()) {
        const std::optional<std::uint64_t> place = place_of(key);
        return place ? Probe{home(*place), *place, used_} : Probe{kOutside, 0, used_};
      }
    }
    return {home(key), 0, used_};
  }

  // find and merge from `key`'s probe, which the table may have outgrown
  // since.
  Value find(PathKey key, Probe p) const {
    assert(!direct_);
    if (p.at == kOutside) return Value{};
    if (places()) return find_from(place_slots_, p.place, start(p, key));
    return find_from(slots_, key, start(p, key));
  }

  void merge(PathKey key, Probe p, Value value) {
    assert(!direct_ && p.at != kOutside);
    if (places()) {
      merge_from(place_slots_, p.place, start(p, key), value);
    } else {
      merge_from(slots_, key, start(p, key), value);
    }
  }

  void clear() {
    if (direct_) {
      for (std::uint32_t at : filled_) cells_[at] = Value{};
    } else if (places()) {
      for (std::uint32_t at : filled_) place_slots_[at].value = Value{};
    } else {
      for (std::uint32_t at : filled_) slots_[at].value = Value{};
    }
    filled_.clear();
  }

  // Every key hashed from now on lies in `box`: where each key of the box
  // has a place in 64 bits, the slots keep the place for the key (with
  // 64-bit weights only; the narrow width's slots stay as they are). Lookups
  // may ask for any key. Precondition: the table is empty.
  void expect_hashed_keys(const KeyBox& box) {
    assert(empty());
    bool places = false;
    if constexpr (kPlaceSlots) {
      if (box.sum_lo <= box.sum_hi && box.max_len >= 1) {
        static_assert(sizeof(EdgeCount) <= sizeof(std::uint32_t), "a length is taken in 32 bits");
        const auto bits =
            static_cast<unsigned>(std::bit_width(static_cast<std::uint32_t>(box.max_len - 1)));
        const SumBits span = static_cast<SumBits>(box.sum_hi) - static_cast<SumBits>(box.sum_lo);
        // In two shifts: a 64-bit span is not shifted by 64.
        places = bits < 64 && (span >> (63 - bits) >> 1) == 0;
        places_lo_ = box.sum_lo;
        places_span_ = span;
        len_bits_ = bits;
        places_len_ = box.max_len;
      }
    }
    if (places == places_) return;
    places_ = places;
    // The slots of the other kind are let go of: one kind is in use, and
    // grows from the fewest.
    std::vector<Slot>().swap(slots_);
    std::vector<PlaceSlot>().swap(place_slots_);
    resize(kMinSlots);
  }

  // Whether the slots keep places (expect_hashed_keys).
  bool places() const { return kPlaceSlots && places_; }

  bool empty() const { return filled_.empty(); }

  // Lets go of the slots beyond room for `keys` keys, and of the lists
  // beyond them, so that a thread that once met a large component does not
  // hold its room for the rest of the search: with a thousand threads the
  // tables kept would add up to many times the tree. The direct array stays,
  // sized for a thread's share by expect_keys. Precondition: the table is
  // empty.
  void release_beyond(std::size_t keys) {
    assert(empty());
    const std::size_t keep = slots_for(keys);
    if (capacity() > keep) resize(keep);
    if (filled_.capacity() > keys) std::vector<std::uint32_t>().swap(filled_);
    if (moving_.capacity() > keys) std::vector<Slot>().swap(moving_);
    if (place_moving_.capacity() > keys) std::vector<PlaceSlot>().swap(place_moving_);
  }

  // Slots held, in play or not: what release_beyond bounds.
  std::size_t slots_held() const { return capacity(); }

  // How far the keys stored sit from their home slots, added up: the probes
  // that finding all of them again takes beyond one each. Stays near half the
  // keys stored at this load, whatever the keys; 0 when addressed directly.
  std::size_t displacement() const {
    if (direct_) return 0;
    std::size_t total = 0;
    for (std::uint32_t at : filled_) {
      const std::size_t from =
          places() ? home(place_slots_[at].place) : home(PathKey{slots_[at].sum, slots_[at].len});
      total += at >= from ? at - from : at + used_ - from;
    }
    return total;
  }

  // Brings `key`'s first slot towards the cache ahead of a find or store.
  void prefetch(PathKey key) const {
    if (direct_) {
      const std::size_t at = cell(key);
      if (at != kOutside) __builtin_prefetch(&cells_[at]);
    } else if (places()) {
      if (const std::optional<std::uint64_t> place = place_of(key)) {
        __builtin_prefetch(&place_slots_[home(*place)]);
      }
    } else {
      __builtin_prefetch(&slots_[home(key)]);
    }
  }

  void prefetch_at(Probe p) const {
    if (p.at == kOutside) return;
    if (places()) {
      __builtin_prefetch(&place_slots_[p.at]);
    } else {
      __builtin_prefetch(&slots_[p.at]);
    }
  }

 private:
  struct alignas(8) Slot {
    VORLIN_PACKED_SUM PathSum sum;
    EdgeCount len;
    Value value;  // empty: free
  };
  static_assert(sizeof(Slot) == (sizeof(PathSum) + sizeof(EdgeCount) + sizeof(Value) + 7) / 8 * 8,
                "a slot pads only up to a word");
  // A key as its place in the box of expect_hashed_keys.
  struct alignas(4) PlaceSlot {
    [[gnu::packed]] std::uint64_t place;
    Value value;  // empty: free
  };
  static_assert(sizeof(PlaceSlot) == 8 + sizeof(Value), "a place slot pads nothing");
  static constexpr bool kPlaceSlots = VORLIN_LINK_WEIGHT_BITS == 64;
  static constexpr std::size_t kMinSlots = 16;
  static constexpr std::size_t kOutside = SIZE_MAX;

  // `key`'s place in the box of expect_hashed_keys, or nullopt when it is
  // not in the box (no key stored is).
  std::optional<std::uint64_t> place_of(PathKey key) const {
    const SumBits row = static_cast<SumBits>(key.sum) - static_cast<SumBits>(places_lo_);
    const std::uint32_t column = static_cast<std::uint32_t>(key.len) - 1;
    if (row > places_span_ || column >= static_cast<std::uint32_t>(places_len_)) {
      return std::nullopt;
    }
    return static_cast<std::uint64_t>(row) << len_bits_ | column;
  }

  static bool same_key(const Slot& s, PathKey key) { return s.sum == key.sum && s.len == key.len; }
  static bool same_key(const PlaceSlot& s, std::uint64_t place) { return s.place == place; }
  static Slot make_slot(PathKey key, Value value) { return {key.sum, key.len, value}; }
  static PlaceSlot make_slot(std::uint64_t place, Value value) { return {place, value}; }
  static PathKey key_of(const Slot& s) { return {s.sum, s.len}; }
  static std::uint64_t key_of(const PlaceSlot& s) { return s.place; }

  // The slot a probe's search starts at, found again if the slots grew.
  std::size_t start(const Probe& p, PathKey key) const {
    if (p.used == used_) return p.at;
    return places() ? home(p.place) : home(key);
  }

  template <class S, class Key>
  Value find_in(const std::vector<S>& slots, Key key) const {
    return find_from(slots, key, home(key));
  }

  template <class S, class Key>
  Value find_from(const std::vector<S>& slots, Key key, std::size_t first) const {
    for (std::size_t at = first;; at = next_slot<S>(at)) {
      const S& s = slots[at];
      if (s.value.empty()) return Value{};
      if (same_key(s, key)) return s.value;
    }
  }

  template <class S, class Key>
  void merge_in(std::vector<S>& slots, Key key, Value value) {
    merge_from(slots, key, home(key), value);
  }

  template <class S, class Key>
  void merge_from(std::vector<S>& slots, Key key, std::size_t first, Value value) {
    ++merged_;
    for (std::size_t at = first;; at = next_slot<S>(at)) {
      S& s = slots[at];
      if (s.value.empty()) {
        s = make_slot(key, value);
        filled_.push_back(static_cast<std::uint32_t>(at));
        if (filled_.size() > fill_limit_) grow();
        return;
      }
      if (same_key(s, key)) {
        s.value.merge(value);
        return;
      }
    }
  }

  // Where `key` lives in cells_, or kOutside when it is not in the box.
  std::size_t cell(PathKey key) const {
    // Any key may be asked for: cut to these widths, one outside the box
    // could land on a cell inside it.
    static_assert(sizeof(EdgeCount) <= sizeof(std::uint32_t), "a column is taken in 32 bits");
    const SumBits row = static_cast<SumBits>(key.sum) - static_cast<SumBits>(box_.sum_lo);
    const std::uint32_t column = static_cast<std::uint32_t>(key.len) - 1;
    if (row >= rows_ || column >= static_cast<std::uint32_t>(box_.max_len)) return kOutside;
    return static_cast<std::size_t>(
        static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(box_.max_len) + column);
  }

  std::size_t capacity() const { return places() ? place_slots_.size() : slots_.size(); }

  // At most half full: probes stay short.
  static std::size_t slots_for(std::size_t keys) {
    return std::max(kMinSlots, std::bit_ceil(2 * keys));
  }

  std::size_t home(PathKey key) const { return static_cast<std::size_t>(hash_(key) >> shift_); }
  // A place's home is its hash scaled to the slots in play, which need not
  // be a power of two: the slots that take every key expected are then as
  // many as two thirds full needs, not up to twice that (the threads'
  // tables at the end of 10^7 vertices with 64-bit weights: 231 -> 150 MiB).
  std::size_t home(std::uint64_t place) const {
    __extension__ typedef unsigned __int128 Scaled;
    return static_cast<std::size_t>(
        (static_cast<Scaled>(hash_.of_place(place)) * static_cast<Scaled>(used_)) >> 64);
  }

  // The slot after `at`, wrapping at the end of those in play.
  template <class S>
  std::size_t next_slot(std::size_t at) const {
    if constexpr (std::is_same_v<S, PlaceSlot>) {
      return at + 1 == used_ ? 0 : at + 1;
    } else {
      return (at + 1) & (used_ - 1);
    }
  }

  // The slots that take `keys` keys two thirds full at most.
  template <class S>
  static std::size_t final_slots_for(std::size_t keys) {
    const std::size_t slots = std::max(kMinSlots, keys + keys / 2);
    if constexpr (std::is_same_v<S, PlaceSlot>) {
      return (slots + 1 + 7) / 8 * 8;
    } else {
      return std::bit_ceil(slots);
    }
  }

  // Plays with the first `slots` slots, a power of two unless they keep
  // places (the shift is then unused).
  void use_slots(std::size_t slots) {
    used_ = slots;
    fill_limit_ = slots / 2;
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(slots));
  }

  void resize(std::size_t slots) {
    if (places()) {
      std::vector<PlaceSlot>().swap(place_slots_);  // let go of the old slots first
      place_slots_.assign(slots, PlaceSlot{0, Value{}});
    } else {
      std::vector<Slot>().swap(slots_);
      slots_.assign(slots, Slot{0, 0, Value{}});
    }
    use_slots(slots);
  }

  // The keys expected in all once prepare's `most` paths are merged: as many
  // as the paths, unless fewer than half the paths merged so far brought a
  // key of their own, and then as many as that share brings (more than come
  // as a rule: the later paths find more of their keys stored). Paths share
  // keys where few sums are far apart (weights 1..100 x 2^24 or x 2^32):
  // sized by the paths, such a table of 10^7 random vertices took slots for
  // every one of them, the run's peak 690 MiB against 482 with weights
  // 1..100, and its probes went far past the core's cache.
  std::size_t expected_keys() const {
    const std::size_t keys = filled_.size();
    if (merged_ == 0 || 2 * keys >= merged_) return most_keys_;
    // Both below 2^32 (filled_ numbers them so): the product fits.
    return static_cast<std::size_t>(std::uint64_t{most_keys_} * keys / merged_);
  }

  // Makes room for the keys expected (at least twice the slots in use),
  // moving every entry to its new home. Rare, so kept out of merge's way.
  // Room for all the keys expected may be filled to two thirds, not half:
  // no more keys than that come as a rule, and at 10^7 vertices with large
  // sums the table of the first centroid was most of the search's memory at
  // half.
  [[gnu::noinline, gnu::cold]] void grow() {
    if (places()) {
      grow_slots(place_slots_, place_moving_);
    } else {
      grow_slots(slots_, moving_);
    }
  }

  template <class S>
  void grow_slots(std::vector<S>& slots_in_use, std::vector<S>& moving) {
    const std::size_t expected = expected_keys();
    moving.clear();
    for (std::uint32_t at : filled_) moving.push_back(slots_in_use[at]);
    clear();
    const std::size_t final_slots = final_slots_for<S>(expected);
    const std::size_t slots = std::max(2 * used_, final_slots);
    if (slots > capacity()) resize(slots);
    use_slots(slots);
    if (slots == final_slots) fill_limit_ = std::max(fill_limit_, expected);
    for (const S& s : moving) {
      // Keys are distinct here: only a free slot is looked for.
      std::size_t at = home(key_of(s));
      while (!slots_in_use[at].value.empty()) at = next_slot<S>(at);
      slots_in_use[at] = s;
      filled_.push_back(static_cast<std::uint32_t>(at));
    }
  }

  PathKeyHash hash_;
  // Beyond the slots (or cells) listed in filled_, every one is free.
  std::vector<Slot> slots_;
  bool direct_ = false;
  KeyBox box_{0, -1, 0};
  std::uint64_t rows_ = 0;
  std::vector<Value> cells_;  // direct addressing: empty is free
  std::vector<std::uint32_t> filled_;
  std::vector<Slot> moving_;  // grow's scratch, kept for its capacity
  // The slots while keys are kept as places (expect_hashed_keys), in place
  // of slots_, and the box the places are in.
  bool places_ = false;
  std::vector<PlaceSlot> place_slots_;
  std::vector<PlaceSlot> place_moving_;
  PathSum places_lo_ = 0;
  SumBits places_span_ = 0;
  EdgeCount places_len_ = 0;
  unsigned len_bits_ = 0;
  std::size_t used_ = 0;        // slots in play, a power of two
  std::size_t fill_limit_ = 0;  // keys past which it grows: half of used_, or two thirds
  unsigned shift_ = 64;         // a hash's bits past the slot's
  std::size_t most_keys_ = 0;   // prepare's second hint
  std::size_t merged_ = 0;      // paths merged since prepare, hashed
};

}  // namespace vorlin::internal::VORLIN_SUMS

// Finds a name's vertex while the threads of the threaded reader of names
// (parallel_names.hpp) all look names up and add them at once: an
// open-addressing table with linear probing, sized once for the most names
// the tree can have and so at most two thirds full, whose slots a thread
// takes with a compare-and-swap. A slot holds the upper bits of the name's
// hash and its record's reference (name_blocks.hpp), whose bytes are
// written before the slot is: a thread that sees the slot sees the name.
// The names looked up are read up to 16 bytes past their start
// (NameBlocks::holds). The hash is keyed for each run (name_hash.hpp); a probe that still runs
// past kLongestProbe slots, which no input can prepare, gives up, and the
// caller reads the file on one thread, whose index draws a new key
// (name_index.hpp). Time: O(1) expected per lookup, plus the name's length.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string_view>

#include "read/name_blocks.hpp"
#include "read/name_hash.hpp"
#include "util/random_seed.hpp"

namespace vorlin::internal {

class SharedNameIndex {
 public:
  // The slots that `most` names take.
  static std::size_t slots_for(std::size_t most) {
    std::size_t capacity = 16;
    while (2 * capacity < 3 * most) capacity *= 2;
    return capacity;
  }

  // An index in the caller's `slots`, slots_for(most) of them, which it
  // clears on `threads` threads. The caller may use them for other things
  // once the index is done: spent slots are warm pages.
  SharedNameIndex(std::uint64_t* slots, std::size_t most, int threads,
                  std::uint64_t seed = random_seed())
      : slots_(slots), mask_(slots_for(most) - 1), key_(mix(seed)), alone_(threads <= 1) {
    const std::size_t capacity = mask_ + 1;
    const auto pieces = static_cast<std::int64_t>((capacity + kPiece - 1) / kPiece);
#pragma omp parallel for num_threads(threads) schedule(static)
    for (std::int64_t p = 0; p < pieces; ++p) {
      const std::size_t from = static_cast<std::size_t>(p) * kPiece;
      std::fill(slots + from, slots + std::min(capacity, from + kPiece), std::uint64_t{0});
    }
  }

  std::uint64_t hash(std::string_view name) const { return name_hash(key_, name); }

  // Asks for the home slot of a name of hash `h`, to be written (a new
  // name's compare-and-swap otherwise waits for the line a second time),
  // then (step 1, once it has come) for the record of the name in the first
  // slot from there with the name's tag: a third of the names found lie past
  // their home slot, at two thirds full.
  void prefetch(std::uint64_t h, int step, const NameBlocks& names) const {
    const std::size_t home = h & mask_;
    if (step == 0) {
      __builtin_prefetch(&slots_[home], 1);
      return;
    }
    for (std::size_t at = home; at < home + kPrefetchProbe; ++at) {
      const std::uint64_t seen =
          std::atomic_ref<std::uint64_t>(slots_[at & mask_]).load(std::memory_order_relaxed);
      if (seen == 0) return;
      if (seen >> kRefBits == h >> kRefBits) {
        __builtin_prefetch(names.record(seen & kRef));
        return;
      }
    }
  }

  // The id of `name`, of hash `h`: its record's, or `fresh` once `pen` has
  // written it and it is added (`added` then true); 0 to give up.
  std::uint32_t find_or_add(std::string_view name, std::uint64_t h, NameBlocks& names,
                            NameBlocks::Writer& pen, std::uint32_t fresh, bool& added) {
    const std::uint64_t tag = h >> kRefBits << kRefBits;
    std::uint64_t mine = 0;  // this thread's record of the name, once written
    added = false;
    std::size_t at = h & mask_;
    for (std::uint32_t probe = 0; probe <= kLongestProbe; ++probe, at = (at + 1) & mask_) {
      std::atomic_ref<std::uint64_t> slot(slots_[at]);
      std::uint64_t seen = slot.load(std::memory_order_acquire);
      if (seen == 0) {
        if (mine == 0) {
          mine = pen.write(name, fresh);
          if (mine == 0) return 0;
        }
        // A thread alone takes the slot with a plain store: the locked
        // instruction waited for every store before it, the new name's bytes
        // among them.
        if (alone_) {
          slot.store(tag | mine, std::memory_order_relaxed);
          added = true;
          return fresh;
        }
        if (slot.compare_exchange_strong(seen, tag | mine, std::memory_order_acq_rel)) {
          added = true;
          return fresh;
        }
        // Another thread took the slot first: `seen` is what it wrote.
      }
      if ((seen & ~kRef) == tag && names.holds(seen & kRef, name)) {
        if (mine != 0) pen.undo();
        return names.id(seen & kRef);
      }
    }
    return 0;
  }

 private:
  static constexpr std::uint32_t kLongestProbe = 400;
  static constexpr std::size_t kPrefetchProbe = 4;
  static constexpr unsigned kRefBits = 40;
  static constexpr std::uint64_t kRef = (std::uint64_t{1} << kRefBits) - 1;
  static constexpr std::size_t kPiece = std::size_t{1} << 18;
  static_assert(NameBlocks::kOffsetBits + 18 <= kRefBits, "a reference fits below the hash's tag");

  std::uint64_t* slots_;  // 0: free
  std::size_t mask_ = 0;
  std::uint64_t key_;
  bool alone_;  // one thread looks names up
};

}  // namespace vorlin::internal

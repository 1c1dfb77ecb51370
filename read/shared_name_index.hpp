// Finds a name's vertex while the threads of the threaded reader of names
// (parallel_names.hpp) all look names up and add them at once: an
// open-addressing table with linear probing, sized once for the most names
// the tree can have and so at most two thirds full. A name's id is its
// slot's place plus one. A slot holds the name's hash and length, and the
// name itself when it is of at most 8 bytes (nearly every name: a lookup is
// then one cache line), else the reference of its record (name_blocks.hpp).
// A thread takes a free slot with a compare-and-swap that marks it busy,
// writes the name, and then the hash and length: a thread that finds a slot
// busy waits those few instructions out. The hash is keyed for each run
// (name_hash.hpp); a probe that still runs past kLongestProbe slots, which
// no input can prepare, gives up, and the caller reads the file on one
// thread, whose index draws a new key (name_index.hpp). Time: O(1) expected
// per lookup, plus the name's length.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <thread>

#include "read/name_blocks.hpp"
#include "read/name_hash.hpp"
#include "util/random_seed.hpp"

namespace vorlin::internal {

class SharedNameIndex {
 public:
  struct Slot {
    std::uint64_t mark;  // 0: free, kBusy, else the hash's upper half, the length and a 1
    std::uint64_t name;  // a short name's bytes, zeros after it, or a long one's reference
  };
  static constexpr std::size_t kShortest = 8;                      // the longest name a slot holds
  static constexpr std::size_t kMostSlots = std::size_t{1} << 30;  // ids below 2^31

  // The slots that `most` names take.
  static std::size_t slots_for(std::size_t most) {
    std::size_t capacity = 16;
    while (2 * capacity < 3 * most) capacity *= 2;
    return capacity;
  }

  // An index in the caller's `slots`, slots_for(most) of them (at most
  // kMostSlots), which it clears on `threads` threads. The caller may use
  // them for other things once the index is done: spent slots are warm
  // pages.
  SharedNameIndex(Slot* slots, std::size_t most, int threads, std::uint64_t seed = random_seed())
      : slots_(slots), mask_(slots_for(most) - 1), key_(mix(seed)), alone_(threads <= 1) {
    const std::size_t capacity = mask_ + 1;
    const auto pieces = static_cast<std::int64_t>((capacity + kPiece - 1) / kPiece);
#pragma omp parallel for num_threads(threads) schedule(static)
    for (std::int64_t p = 0; p < pieces; ++p) {
      const std::size_t from = static_cast<std::size_t>(p) * kPiece;
      std::fill(slots + from, slots + std::min(capacity, from + kPiece), Slot{0, 0});
    }
  }

  std::size_t capacity() const {
    return mask_ + 1;
  }
  std::uint64_t hash(std::string_view name) const {
    return name_hash(key_, name);
  }

  // Asks for the home slot of a name of hash `h`, to be written (a new
  // name's compare-and-swap otherwise waits for the line a second time);
  // then (step 1, once it has come), for a long name, for the record in the
  // first slot from there that has its hash and length.
  void prefetch(std::uint64_t h, std::size_t length, int step, const NameBlocks& names) const {
    const std::size_t home = h & mask_;
    if (step == 0) {
      __builtin_prefetch(&slots_[home], 1);
      return;
    }
    if (length <= kShortest) return;
    const std::uint64_t mark = mark_of(h, length);
    for (std::size_t at = home; at < home + kPrefetchProbe; ++at) {
      Slot& slot = slots_[at & mask_];
      // Acquired, as a lookup does: the record's block was made before.
      const std::uint64_t seen =
          std::atomic_ref<std::uint64_t>(slot.mark).load(std::memory_order_acquire);
      if (seen == 0) return;
      if (seen == mark) {
        __builtin_prefetch(names.record(
            std::atomic_ref<std::uint64_t>(slot.name).load(std::memory_order_relaxed)));
        return;
      }
    }
  }

  // The id of `name`, of hash `h`, which is added when new (`added` then
  // true), a long name to a record that `pen` writes; 0 to give up.
  std::uint32_t find_or_add(std::string_view name, std::uint64_t h, NameBlocks& names,
                            NameBlocks::Writer& pen, bool& added) {
    const std::uint64_t mark = mark_of(h, name.size());
    const bool inline_name = name.size() <= kShortest;
    const std::uint64_t word = inline_name ? word_of(name) : 0;
    std::uint64_t record = 0;  // a long name's, once this thread has written it
    added = false;
    std::size_t at = h & mask_;
    for (std::uint32_t probe = 0; probe <= kLongestProbe; ++probe, at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      std::atomic_ref<std::uint64_t> taken(slot.mark);
      std::uint64_t seen = taken.load(std::memory_order_acquire);
      const auto id = static_cast<std::uint32_t>(at + 1);
      if (seen == 0) {
        if (!inline_name && record == 0) {
          record = pen.write(name);
          if (record == 0) return 0;
        }
        if (claim(taken, seen)) {
          std::atomic_ref<std::uint64_t>(slot.name).store(inline_name ? word : record,
                                                          std::memory_order_relaxed);
          if (!inline_name) names.set_id(record, id);
          taken.store(mark, std::memory_order_release);
          added = true;
          return id;
        }
      }
      // Another thread took the slot first: `seen` is what it wrote.
      for (int spins = 0; seen == kBusy; seen = taken.load(std::memory_order_acquire)) {
        if (++spins > kSpins) std::this_thread::yield();
      }
      if (seen == mark) {
        const std::uint64_t held =
            std::atomic_ref<std::uint64_t>(slot.name).load(std::memory_order_relaxed);
        if (inline_name ? held == word : names.holds(held, name)) {
          if (record != 0) pen.undo();
          return id;
        }
      }
    }
    return 0;
  }

  // Once every thread is done: the length of the name in slot `at`, 0 when
  // it is free, and what it holds of the name.
  std::size_t length(std::size_t at) const {
    return (slots_[at].mark & 0xffffffff) >> 1;
  }
  std::uint64_t held(std::size_t at) const {
    return slots_[at].name;
  }

  // A short name's bytes as a slot holds them: the first in the lowest byte.
  static std::uint64_t word_of(std::string_view name) {
    static_assert(std::endian::native == std::endian::little,
                  "a slot holds a name's bytes in order");
    std::uint64_t word = 0;
    std::memcpy(&word, name.data(), std::min(name.size(), kShortest));
    return word;
  }

 private:
  static constexpr std::uint32_t kLongestProbe = 400;
  static constexpr std::size_t kPrefetchProbe = 4;
  static constexpr std::size_t kPiece = std::size_t{1} << 17;
  static constexpr std::uint64_t kBusy = 1;
  static constexpr int kSpins = 64;

  static std::uint64_t mark_of(std::uint64_t h, std::size_t length) {
    return h >> 32 << 32 | std::uint64_t{length} << 1 | 1;
  }

  // Marks a free slot busy; false when another thread took it first, whose
  // mark `seen` then holds. A thread alone takes it with a plain store: the
  // locked instruction waited for every store before it.
  bool claim(std::atomic_ref<std::uint64_t>& taken, std::uint64_t& seen) const {
    if (alone_) {
      taken.store(kBusy, std::memory_order_relaxed);
      return true;
    }
    return taken.compare_exchange_strong(seen, kBusy, std::memory_order_acquire);
  }

  Slot* slots_;
  std::size_t mask_ = 0;
  std::uint64_t key_;
  bool alone_;  // one thread looks names up
};

}  // namespace vorlin::internal

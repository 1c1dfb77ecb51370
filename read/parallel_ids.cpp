#include "read/parallel_ids.hpp"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "util/team.hpp"

namespace vorlin {
namespace {

// How many ends ahead the passes over the edges ask for the slot they will
// probe: each is a cache miss at random.
constexpr std::size_t kAhead = 16;

// Edges a thread takes between looks at the team's count of ids, so that
// input naming too many vertices is given up on before the table fills:
// each thread inserts at most two of these runs' ends past the count that
// ends the pass.
constexpr std::size_t kCheckEvery = 1024;

// A slot: the id in the high half (0 for a free slot, as ids are at least
// 1), in the low half first the place it was first seen, then its number.
using Slot = std::uint64_t;

inline Slot slot_of(std::int32_t id, std::uint32_t low) {
  return (std::uint64_t{static_cast<std::uint32_t>(id)} << 32) | low;
}
inline std::uint32_t id_in(Slot slot) {
  return static_cast<std::uint32_t>(slot >> 32);
}
inline std::uint32_t low_of(Slot slot) {
  return static_cast<std::uint32_t>(slot);
}

class SharedIds {
 public:
  SharedIds(std::size_t most_ids, std::uint64_t seed, int threads) : key_(mix(seed)) {
    // At most two thirds full, and never full, whatever the team inserts
    // before it sees the count pass n.
    std::size_t capacity = 16;
    while (capacity < most_ids + most_ids / 2 + 1) capacity *= 2;
    slots_.reset(new Slot[capacity]);  // cleared below, each page by the thread that uses it
    mask_ = capacity - 1;
    shift_ = 64 - static_cast<unsigned>(__builtin_ctzll(capacity));
    Slot* const slots = slots_.get();
#pragma omp parallel for num_threads(threads) schedule(static)
    for (std::size_t at = 0; at < capacity; ++at) slots[at] = 0;
  }

  std::size_t capacity() const { return mask_ + 1; }
  Slot* slots() const { return slots_.get(); }

  std::size_t home(std::int32_t id) const {
    return static_cast<std::size_t>(mix(std::uint64_t{static_cast<std::uint32_t>(id)} ^ key_) >>
                                    shift_);
  }

  void prefetch(std::int32_t id) const { __builtin_prefetch(slots_.get() + home(id), 1); }

  // Puts `id` in the table with `place`, or lowers its first place to
  // `place`; true when the id was new.
  bool insert(std::int32_t id, std::uint32_t place) {
    const Slot wanted = slot_of(id, place);
    for (std::size_t at = home(id);; at = (at + 1) & mask_) {
      std::atomic_ref<Slot> slot(slots_[at]);
      Slot seen = slot.load(std::memory_order_relaxed);
      for (;;) {
        if (seen == 0) {
          if (slot.compare_exchange_weak(seen, wanted, std::memory_order_relaxed)) return true;
          continue;  // `seen` is what took the slot meanwhile
        }
        if (id_in(seen) != static_cast<std::uint32_t>(id)) break;
        if (low_of(seen) <= place ||
            slot.compare_exchange_weak(seen, wanted, std::memory_order_relaxed)) {
          return false;
        }
      }
    }
  }

  // The low half of `id`'s slot; the id must be in the table.
  std::uint32_t find(std::int32_t id) const {
    std::size_t at = home(id);
    while (id_in(slots_[at]) != static_cast<std::uint32_t>(id)) at = (at + 1) & mask_;
    return low_of(slots_[at]);
  }

 private:
  std::unique_ptr<Slot[]> slots_;
  std::uint64_t key_;
  std::size_t mask_ = 0;
  unsigned shift_ = 64;
};

}  // namespace

bool number_ids_parallel(EdgeList& list, int threads, std::uint64_t seed) {
  std::vector<Edge>& edges = list.edges;
  const std::size_t places = 2 * edges.size();  // below 2^32: fewer than 2^31 edges
  const auto team_size = static_cast<std::size_t>(std::max(threads, 1));
  const std::size_t most_ids =
      std::min(places, static_cast<std::size_t>(list.n) + 4 * team_size * kCheckEvery);
  SharedIds table(most_ids, seed, threads);

  // Pass 1: every id in, with the first place it appears at.
  const auto n = static_cast<std::size_t>(list.n);
  std::atomic<std::size_t> ids{0};
  std::atomic<bool> too_many{false};
#pragma omp parallel num_threads(threads)
  {
    const auto [first, last] = my_share(edges.size());
    std::size_t mine = 0;
    for (std::size_t i = first; i < last; ++i) {
      if (i + kAhead < last) {
        table.prefetch(edges[i + kAhead].u);
        table.prefetch(edges[i + kAhead].v);
      }
      const auto place = static_cast<std::uint32_t>(2 * i);
      mine += table.insert(edges[i].u, place);
      mine += table.insert(edges[i].v, place + 1);
      if ((i - first) % kCheckEvery == kCheckEvery - 1) {
        if (ids.fetch_add(mine, std::memory_order_relaxed) + mine > n) {
          too_many.store(true, std::memory_order_relaxed);
        }
        mine = 0;
        if (too_many.load(std::memory_order_relaxed)) break;
      }
    }
    ids.fetch_add(mine, std::memory_order_relaxed);
  }
  if (too_many.load() || ids.load() > n) return false;
  const std::size_t count = ids.load();

  // Pass 2: the first places marked, and the marks before each word of them
  // counted.
  const std::size_t words = (places + 63) / 64;
  const std::unique_ptr<std::uint64_t[]> first_places(new std::uint64_t[words]);
  std::vector<std::uint32_t> marks_before(words);
  std::vector<std::uint32_t> run_start(team_size + 1, 0);
  Slot* const slots = table.slots();
  const std::size_t capacity = table.capacity();
#pragma omp parallel num_threads(threads)
  {
    const auto [w0, w1] = my_share(words);
    std::fill(first_places.get() + w0, first_places.get() + w1, 0);
#pragma omp barrier
#pragma omp for schedule(static)
    for (std::size_t at = 0; at < capacity; ++at) {
      const Slot slot = slots[at];
      if (slot == 0) continue;
      const std::uint32_t place = low_of(slot);
      std::atomic_ref<std::uint64_t>(first_places[place / 64])
          .fetch_or(std::uint64_t{1} << (place % 64), std::memory_order_relaxed);
    }  // the loop's barrier: every mark is in
    std::uint32_t sum = 0;
    for (std::size_t w = w0; w < w1; ++w) {
      marks_before[w] = sum;
      sum += static_cast<std::uint32_t>(__builtin_popcountll(first_places[w]));
    }
    run_start[static_cast<std::size_t>(omp_get_thread_num()) + 1] = sum;
    once_all_arrive([&] { running_sums(run_start.data(), team_size); });
    const std::uint32_t before = run_start[static_cast<std::size_t>(omp_get_thread_num())];
    for (std::size_t w = w0; w < w1; ++w) marks_before[w] += before;
  }

  // Pass 3: each id's number, the count of first places before its own,
  // in its slot and in id_of.
  std::vector<std::int32_t> id_of(count + 1, 0);
  std::int32_t start = 0;
#pragma omp parallel for num_threads(threads) schedule(static)
  for (std::size_t at = 0; at < capacity; ++at) {
    const Slot slot = slots[at];
    if (slot == 0) continue;
    const std::uint32_t place = low_of(slot);
    const std::uint64_t below = (std::uint64_t{1} << (place % 64)) - 1;
    const std::uint32_t number =
        marks_before[place / 64] +
        static_cast<std::uint32_t>(__builtin_popcountll(first_places[place / 64] & below)) + 1;
    const auto id = static_cast<std::int32_t>(id_in(slot));
    slots[at] = slot_of(id, number);
    id_of[number] = id;
    if (id == 1) start = static_cast<std::int32_t>(number);  // one slot holds id 1
  }

  // Pass 4: the edges renamed, each thread its own run: the ids looked up
  // ahead are the run's own, never an edge another thread renames.
#pragma omp parallel num_threads(threads)
  {
    const Share run = my_share(edges.size());
    for (std::size_t i = run.first; i < run.last; ++i) {
      if (i + kAhead < run.last) {
        table.prefetch(edges[i + kAhead].u);
        table.prefetch(edges[i + kAhead].v);
      }
      edges[i].u = static_cast<std::int32_t>(table.find(edges[i].u));
      edges[i].v = static_cast<std::int32_t>(table.find(edges[i].v));
    }
  }
  list.id_of = std::move(id_of);
  list.search_start = start;
  list.ids_are_indices = false;
  return true;
}

}  // namespace vorlin

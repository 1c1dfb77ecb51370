#include "read/parallel_ids.hpp"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "read/bit_count.hpp"
#include "util/team.hpp"
#include "util/team_error.hpp"

namespace vorlin {
namespace {

// How many ends ahead the numbering asks for the lines it will touch.
constexpr std::size_t kAhead = 16;

// Ids a bucket holds on average: its table, two to four slots of 8 bytes
// an id, stays within a core's cache.
constexpr std::size_t kIdsPerBucket = std::size_t{1} << 14;

// Runs of the edges for each thread, sent to the buckets as the threads come
// free: one held up on a busy machine leaves its share to the others.
constexpr std::size_t kRunsPerThread = 4;

// An end of an edge on its way through the buckets: its place (2 i for the
// first end of edge i, 2 i + 1 for the second) and, first, its id; once its
// bucket is done, the first place of that id instead, unless the end is
// that first place.
struct End {
  std::uint32_t id;
  std::uint32_t place;
};

// The ids of one bucket and the first place of each, on one thread: open
// addressing, kept at most half full. The hash's low bits pick the slot; its
// high bits picked the bucket.
class BucketIds {
 public:
  explicit BucketIds(std::uint64_t key) : key_(key) {}

  std::uint64_t hash(std::uint32_t id) const { return mix(std::uint64_t{id} ^ key_); }

  void clear(std::size_t expected) {
    std::size_t capacity = 16;
    while (capacity < 2 * expected) capacity *= 2;
    slots_.assign(capacity, Slot{0, 0});
    mask_ = capacity - 1;
    size_ = 0;
  }

  // The first place of `id`, which is `place` when the id is new.
  std::uint32_t first_place(std::uint32_t id, std::uint32_t place) {
    for (std::size_t at = hash(id) & mask_;; at = (at + 1) & mask_) {
      if (slots_[at].id == id) return slots_[at].first;
      if (slots_[at].id == 0) {
        slots_[at] = {id, place};
        if (++size_ * 2 > slots_.size()) grow();
        return place;
      }
    }
  }

  std::size_t size() const { return size_; }

 private:
  struct Slot {
    std::uint32_t id;  // 0: free (ids are at least 1)
    std::uint32_t first;
  };

  void grow() {
    std::vector<Slot> old(2 * slots_.size(), Slot{0, 0});
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.id == 0) continue;
      std::size_t at = hash(slot.id) & mask_;
      while (slots_[at].id != 0) at = (at + 1) & mask_;
      slots_[at] = slot;
    }
  }

  std::uint64_t key_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
};

}  // namespace

bool number_ids_parallel(EdgeList& list, int threads, std::uint64_t seed) {
  std::vector<Edge>& edges = list.edges;
  const std::size_t places = 2 * edges.size();  // below 2^32: fewer than 2^31 edges
  const auto n = static_cast<std::size_t>(list.n);
  const std::uint64_t key = mix(seed);
  const auto hash = [key](std::int32_t id) {
    return mix(std::uint64_t{static_cast<std::uint32_t>(id)} ^ key);
  };
  unsigned bucket_bits = 0;
  while ((std::size_t{1} << bucket_bits) * kIdsPerBucket < std::min(n, places)) ++bucket_bits;
  const std::size_t buckets = std::size_t{1} << bucket_bits;
  const auto bucket_of = [bucket_bits](std::uint64_t h) {
    return bucket_bits == 0 ? std::size_t{0} : static_cast<std::size_t>(h >> (64 - bucket_bits));
  };
  const auto most_team = static_cast<std::size_t>(std::max(threads, 1));

  // Pass 1: the ends each run of the edges sends to each bucket, counted;
  // then where each run's ends go in each bucket, runs in order within a
  // bucket, so that every bucket holds its ends in the order of their
  // places. Pass 2: the ends sent there.
  const std::size_t runs = kRunsPerThread * most_team;
  const auto run_count = static_cast<std::int64_t>(runs);
  std::vector<std::uint32_t> at(buckets * runs + 1);
  std::unique_ptr<End[]> ends(new End[places]);  // every entry written in pass 2
  std::size_t team = 1;
#pragma omp parallel num_threads(threads)
  {
#pragma omp single nowait
    team = static_cast<std::size_t>(omp_get_num_threads());
#pragma omp for schedule(dynamic, 1)
    for (std::int64_t r = 0; r < run_count; ++r) {
      const Share run = share_of(edges.size(), static_cast<std::size_t>(r), runs);
      std::uint32_t* const mine = at.data() + static_cast<std::size_t>(r) * buckets;
      for (std::size_t i = run.first; i < run.last; ++i) {
        ++mine[bucket_of(hash(edges[i].u))];
        ++mine[bucket_of(hash(edges[i].v))];
      }
    }  // the loop's barrier: every run is counted
#pragma omp single
    {
      std::uint32_t sum = 0;
      for (std::size_t b = 0; b < buckets; ++b) {
        for (std::size_t r = 0; r < runs; ++r) {
          const std::uint32_t count = at[r * buckets + b];
          at[r * buckets + b] = sum;
          sum += count;
        }
      }
    }
    End* const out = ends.get();
#pragma omp for schedule(dynamic, 1)
    for (std::int64_t r = 0; r < run_count; ++r) {
      const Share run = share_of(edges.size(), static_cast<std::size_t>(r), runs);
      std::uint32_t* const mine = at.data() + static_cast<std::size_t>(r) * buckets;
      for (std::size_t i = run.first; i < run.last; ++i) {
        const auto place = static_cast<std::uint32_t>(2 * i);
        const auto u = static_cast<std::uint32_t>(edges[i].u);
        const auto v = static_cast<std::uint32_t>(edges[i].v);
        out[mine[bucket_of(hash(edges[i].u))]++] = {u, place};
        out[mine[bucket_of(hash(edges[i].v))]++] = {v, place + 1};
      }
    }
  }
  // Where each bucket's ends start, and past the last.
  std::vector<std::uint32_t> bucket_start(buckets + 1);
  for (std::size_t b = 0; b < buckets; ++b) {
    bucket_start[b + 1] = at[(runs - 1) * buckets + b];
  }
  std::vector<std::uint32_t>().swap(at);

  // Pass 3: each bucket on one thread, its ends in the order of their
  // places: the first time an id comes marks its first place; each later
  // time takes that place. The marks are bytes, set by plain stores: an
  // atomic or into a shared bitmap waits for its cache line, at random, and
  // took most of the pass. Then the bitmap is made from them, and the marks
  // before each of its words counted.
  const std::size_t words = (places + 63) / 64;
  std::unique_ptr<std::uint8_t[]> marks(new std::uint8_t[64 * words]);
  // For each 64 places, their marks as bits beside the count of marks
  // before them: one cache line for the number of a place, not two, as the
  // numbering looks them up at random (past 10^8 vertices, in memory).
  struct MarkWord {
    std::uint64_t bits;
    std::uint64_t before;
  };
  const std::unique_ptr<MarkWord[]> first_places(new MarkWord[words]);
  // Where the ends of each bucket that are not their id's first start: the
  // first ones are put before them.
  std::vector<std::uint32_t> later_start(buckets);
  std::vector<std::uint32_t> run_start(most_team + 1, 0);
  std::atomic<std::size_t> ids{0};
  const std::size_t expected = std::min(n, places) / buckets + 1;
  TeamError errors;
#pragma omp parallel num_threads(threads)
  {
    const Share own = my_share(words);
    std::fill(marks.get() + 64 * own.first, marks.get() + 64 * own.last, std::uint8_t{0});
#pragma omp barrier
    BucketIds table(key);
    std::vector<End> later;
    std::size_t found = 0;
#pragma omp for schedule(dynamic, 1)
    for (std::size_t b = 0; b < buckets; ++b) {
      errors.run([&] {
        table.clear(expected);
        later.clear();
        std::uint32_t firsts = bucket_start[b];
        for (std::uint32_t e = bucket_start[b]; e < bucket_start[b + 1]; ++e) {
          const End end = ends[e];
          const std::uint32_t first = table.first_place(end.id, end.place);
          if (first == end.place) {
            marks[first] = 1;
            ends[firsts++] = end;
          } else {
            later.push_back({first, end.place});
          }
        }
        std::copy(later.begin(), later.end(), ends.get() + firsts);
        later_start[b] = firsts;
        found += table.size();
      });
    }  // the loop's barrier: every mark is in
    ids.fetch_add(found, std::memory_order_relaxed);
    std::uint32_t sum = 0;
    for (std::size_t w = own.first; w < own.last; ++w) {
      std::uint64_t bits = 0;
      for (unsigned k = 0; k < 64; k += 8) {
        std::uint64_t bytes;  // eight marks, each 0 or 1
        std::memcpy(&bytes, marks.get() + 64 * w + k, sizeof bytes);
        // Bit 56 + j of the product is byte j's mark, and no sum carries.
        bits |= ((bytes * 0x0102040810204080) >> 56) << k;
      }
      first_places[w] = {bits, sum};
      sum += ones(bits);
    }
    run_start[static_cast<std::size_t>(omp_get_thread_num()) + 1] = sum;
    once_all_arrive([&] { running_sums(run_start.data(), team); });
    const std::uint32_t before = run_start[static_cast<std::size_t>(omp_get_thread_num())];
    for (std::size_t w = own.first; w < own.last; ++w) first_places[w].before += before;
  }
  errors.rethrow();
  marks.reset();
  if (ids.load() > n) return false;
  const std::size_t count = ids.load();

  // Pass 4: each end's number, the count of first places before its id's
  // own, put in its edge; each id in id_of at its number. The ends that are
  // their id's first come apart from the rest, so that no branch on a
  // random end is mispredicted: each would throw away the misses in flight,
  // which are most of the pass.
  const auto number_at = [&](std::uint32_t place) {
    const std::uint64_t below = (std::uint64_t{1} << (place % 64)) - 1;
    const MarkWord& word = first_places[place / 64];
    return static_cast<std::int32_t>(word.before + ones(word.bits & below) + 1);
  };
  constexpr std::int32_t Edge::*kEnd[2] = {&Edge::u, &Edge::v};
  std::vector<std::int32_t> id_of(count + 1, 0);
  std::int32_t start = 0;
  Edge* const edge = edges.data();
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
  for (std::size_t b = 0; b < buckets; ++b) {
    const std::size_t middle = later_start[b];
    const std::size_t last = bucket_start[b + 1];
    // The lines an end a little further on will need, asked for now: the
    // stores that miss fill the core's buffers before its loads can run
    // ahead to them.
    const auto ask_ahead = [&](std::size_t e, std::uint32_t numbered_by) {
      __builtin_prefetch(&first_places[numbered_by / 64]);
      __builtin_prefetch(&edge[ends[e].place / 2], 1);
    };
    for (std::size_t e = bucket_start[b]; e < middle; ++e) {
      if (e + kAhead < middle) ask_ahead(e + kAhead, ends[e + kAhead].place);
      const End end = ends[e];
      const std::int32_t number = number_at(end.place);
      id_of[static_cast<std::size_t>(number)] = static_cast<std::int32_t>(end.id);
      if (end.id == 1) start = number;  // one end is id 1's first; seldom taken, seldom missed
      edge[end.place / 2].*kEnd[end.place % 2] = number;
    }
    for (std::size_t e = middle; e < last; ++e) {
      if (e + kAhead < last) ask_ahead(e + kAhead, ends[e + kAhead].id);
      const End end = ends[e];
      edge[end.place / 2].*kEnd[end.place % 2] = number_at(end.id);
    }
  }
  list.id_of = std::move(id_of);
  list.search_start = start;
  list.ids_are_indices = false;
  return true;
}

}  // namespace vorlin

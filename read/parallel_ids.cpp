#include "read/parallel_ids.hpp"

#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "util/quantities.hpp"
#include "util/team.hpp"
#include "util/team_error.hpp"

namespace vorlin::internal {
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
// bucket is done, its id's number within the bucket instead.
struct End {
  std::uint32_t id;
  std::uint32_t place;
};
static_assert(sizeof(VertexId) == 4, "an end holds its id in 32 bits");
// 2 (n - 1) places, and as many ends in a bucket, count in 32 bits.
static_assert(std::numeric_limits<VertexCount>::max() <= INT32_MAX,
              "an end's place, and the ends before a bucket, fit 32 bits");

// The ids of one bucket and the number of each within it, from 0 in the
// order they come, on one thread: open addressing, kept at most half full. The hash's low bits pick
// the slot; its high bits picked the bucket.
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

  // The number of `id`, which is size() before the call when the id is new.
  std::uint32_t number(std::uint32_t id) {
    for (std::size_t at = hash(id) & mask_;; at = (at + 1) & mask_) {
      if (slots_[at].id == id) return slots_[at].number;
      if (slots_[at].id == 0) {
        const auto fresh = static_cast<std::uint32_t>(size_);
        slots_[at] = {id, fresh};
        if (++size_ * 2 > slots_.size()) grow();
        return fresh;
      }
    }
  }

  std::size_t size() const { return size_; }

 private:
  struct Slot {
    std::uint32_t id;  // 0: free (ids are at least 1)
    std::uint32_t number;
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

// The buckets the ends are sent to: by the high bits of their id's keyed
// hash, about kIdsPerBucket ids each.
struct Buckets {
  std::uint64_t key;
  unsigned bits = 0;

  Buckets(std::uint64_t seed, std::size_t ids) : key(mix(seed)) {
    while ((std::size_t{1} << bits) * kIdsPerBucket < ids) ++bits;
  }
  std::size_t count() const { return std::size_t{1} << bits; }
  std::size_t of(VertexId id) const {
    const std::uint64_t h = mix(std::uint64_t{static_cast<std::uint32_t>(id)} ^ key);
    return bits == 0 ? std::size_t{0} : static_cast<std::size_t>(h >> (64 - bits));
  }
};

// The ends of the edges, bucket after bucket, each bucket's in the order of
// their places, and where each bucket's start (then past the last).
struct DealtEnds {
  std::unique_ptr<End[]> ends;
  std::vector<std::uint32_t> bucket_start;
};

// Pass 1: the ends each run of the edges sends to each bucket, counted;
// then where each run's ends go in each bucket, runs in order within a
// bucket, so that every bucket holds its ends in the order of their places.
// Pass 2: the ends sent there.
DealtEnds deal_ends(const std::vector<Edge>& edges, const Buckets& to, int threads) {
  const std::size_t buckets = to.count();
  const std::size_t places = 2 * edges.size();  // below 2^32: fewer than 2^31 edges
  const std::size_t runs = kRunsPerThread * static_cast<std::size_t>(std::max(threads, 1));
  const auto run_count = static_cast<std::int64_t>(runs);
  std::vector<std::uint32_t> at(buckets * runs + 1);
  DealtEnds dealt{std::unique_ptr<End[]>(new End[places]), {}};  // every entry written in pass 2
#pragma omp parallel num_threads(threads)
  {
#pragma omp for schedule(dynamic, 1)
    for (std::int64_t r = 0; r < run_count; ++r) {
      const Share run = share_of(edges.size(), static_cast<std::size_t>(r), runs);
      std::uint32_t* const mine = at.data() + static_cast<std::size_t>(r) * buckets;
      for (std::size_t i = run.first; i < run.last; ++i) {
        ++mine[to.of(edges[i].u)];
        ++mine[to.of(edges[i].v)];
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
    End* const out = dealt.ends.get();
#pragma omp for schedule(dynamic, 1)
    for (std::int64_t r = 0; r < run_count; ++r) {
      const Share run = share_of(edges.size(), static_cast<std::size_t>(r), runs);
      std::uint32_t* const mine = at.data() + static_cast<std::size_t>(r) * buckets;
      for (std::size_t i = run.first; i < run.last; ++i) {
        const auto place = static_cast<std::uint32_t>(2 * i);
        const auto u = static_cast<std::uint32_t>(edges[i].u);
        const auto v = static_cast<std::uint32_t>(edges[i].v);
        out[mine[to.of(edges[i].u)]++] = {u, place};
        out[mine[to.of(edges[i].v)]++] = {v, place + 1};
      }
    }
  }
  dealt.bucket_start.assign(buckets + 1, 0);
  for (std::size_t b = 0; b < buckets; ++b) {
    dealt.bucket_start[b + 1] = at[(runs - 1) * buckets + b];
  }
  return dealt;
}

// Each bucket's distinct ids, numbered from 0 in the order they come, kept
// in that order in the bucket's own stretch of `distinct` (as long as its
// ends), and how many each bucket has (first_number[b + 1]; then, summed,
// where each bucket's numbers start). Vertex 1's bucket and number within
// it, start_bucket being the bucket count when no end is 1.
struct BucketNumbers {
  std::unique_ptr<std::uint32_t[]> distinct;
  std::vector<std::uint32_t> first_number;
  std::size_t start_bucket;
  std::uint32_t start_number = 0;
};

// Pass 3: each bucket on one thread numbers its ids in a table in the
// core's cache; each end takes its id's number within the bucket.
BucketNumbers number_in_buckets(DealtEnds& dealt, const Buckets& from, std::size_t ids,
                                int threads) {
  const std::size_t buckets = from.count();
  const std::vector<std::uint32_t>& bucket_start = dealt.bucket_start;
  End* const ends = dealt.ends.get();
  BucketNumbers numbers{std::unique_ptr<std::uint32_t[]>(new std::uint32_t[bucket_start[buckets]]),
                        std::vector<std::uint32_t>(buckets + 1, 0), buckets};
  const std::size_t expected = ids / buckets + 1;
  TeamError errors;
#pragma omp parallel num_threads(threads)
  {
    BucketIds table(from.key);
#pragma omp for schedule(dynamic, 1)
    for (std::size_t b = 0; b < buckets; ++b) {
      errors.run([&] {
        table.clear(expected);
        std::uint32_t* const distinct = numbers.distinct.get() + bucket_start[b];
        for (std::uint32_t e = bucket_start[b]; e < bucket_start[b + 1]; ++e) {
          const std::uint32_t id = ends[e].id;
          const std::size_t known = table.size();
          const std::uint32_t number = table.number(id);
          if (table.size() != known) {
            distinct[number] = id;
            // Id 1 lies in one bucket, whose thread alone writes these.
            if (id == 1) numbers.start_bucket = b, numbers.start_number = number;
          }
          ends[e].id = number;
        }
        numbers.first_number[b + 1] = static_cast<std::uint32_t>(table.size());
      });
    }
  }
  errors.rethrow();
  return numbers;
}

// Pass 4: the ids go to id_of bucket after bucket, each in its order
// there, and each end's number, its bucket's first plus its own, is put
// in its edge: a write at random an end, asked for ahead. Precondition:
// first_number is summed, `count` ids in all.
FillVector<VertexId> write_numbers(std::vector<Edge>& edges, const DealtEnds& dealt,
                                   const BucketNumbers& numbers, std::size_t count, int threads) {
  constexpr Vertex Edge::*kEnd[2] = {&Edge::u, &Edge::v};
  const std::size_t buckets = dealt.bucket_start.size() - 1;
  const std::vector<std::uint32_t>& first_number = numbers.first_number;
  const End* const ends = dealt.ends.get();
  FillVector<VertexId> id_of(count + 1);  // every slot written below
  id_of[0] = 0;
  Edge* const edge = edges.data();
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
  for (std::size_t b = 0; b < buckets; ++b) {
    const std::uint32_t first = first_number[b] + 1;
    const std::uint32_t* const ids = numbers.distinct.get() + dealt.bucket_start[b];
    for (std::uint32_t k = 0; k < first_number[b + 1] - first_number[b]; ++k) {
      id_of[first + k] = static_cast<VertexId>(ids[k]);
    }
    const std::size_t last = dealt.bucket_start[b + 1];
    for (std::size_t e = dealt.bucket_start[b]; e < last; ++e) {
      if (e + kAhead < last) __builtin_prefetch(&edge[ends[e + kAhead].place / 2], 1);
      const End end = ends[e];
      edge[end.place / 2].*kEnd[end.place % 2] = static_cast<Vertex>(first + end.id);
    }
  }
  return id_of;
}

}  // namespace

bool number_ids_parallel(EdgeList& list, int threads, std::uint64_t seed) {
  const auto n = static_cast<std::size_t>(list.n);
  const std::size_t ids = std::min(n, 2 * list.edges.size());
  const Buckets buckets(seed, ids);
  DealtEnds dealt = deal_ends(list.edges, buckets, threads);
  BucketNumbers numbers = number_in_buckets(dealt, buckets, ids, threads);
  std::size_t count = 0;
  for (std::size_t b = 0; b < buckets.count(); ++b) {
    count += numbers.first_number[b + 1];
    if (count > n) return false;
    numbers.first_number[b + 1] = static_cast<std::uint32_t>(count);
  }
  FillVector<VertexId> id_of = write_numbers(list.edges, dealt, numbers, count, threads);
  const Vertex start = numbers.start_bucket == buckets.count()
                           ? 0
                           : static_cast<Vertex>(numbers.first_number[numbers.start_bucket] + 1 +
                                                 numbers.start_number);
  list.id_of = std::move(id_of);
  list.search_start = start;
  list.ids_are_indices = false;
  return true;
}

}  // namespace vorlin::internal

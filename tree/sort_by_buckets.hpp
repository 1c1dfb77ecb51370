// The sort into adjacency lists by buckets of vertices, on a team of
// threads with the result one thread gets (sort_by_end.hpp chooses it for
// many edges).
//
// The sort of many edges, on `threads` threads, in three passes. The edges
// are cut into runs, a few a thread; a thread takes a run and counts its
// ends by bucket, a bucket being a range of vertices; then, with the counts
// summed bucket after bucket and run after run, it writes a run's ends,
// whole, as entries where that run's part of each bucket goes among the
// entries, each with the place of its vertex within the bucket (two bytes)
// beside it. Each bucket then holds its ends in the order of their edges,
// and a thread takes a piece of the buckets and sorts each into its slices
// as one thread would sort the whole: it copies the bucket's entries aside
// and writes them back in their slices' order. The edges are read twice,
// once a run each, and the scattered writes of the last pass stay in a
// bucket's range, which makes even one thread faster than a sort straight
// into the slices of all vertices.
//
// A bucket of at most tuning.sort_own_room_ends ends, or of a quarter of a
// thread's share of them, is copied aside into the thread's own room, which
// mostly stays in the processor's cache (the buckets of the lowest ids of a
// random tree hold a few times the others' ends); larger ones (a star's
// centre holds half the entries) into one room for them all, in
// groups from tuning.grouped_sort_edges edges on: tuning.sort_groups groups
// of about equal ends, so that the room takes a group's share, or the
// largest bucket's.
#pragma once

#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tree/edge_list.hpp"
#include "tree/sum_width.hpp"
#include "util/bucket_offsets.hpp"
#include "util/quantities.hpp"
#include "util/team.hpp"
#include "util/tuning.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {
namespace sort_detail {

// Buckets span at most 2^kMaxBucketShift vertices.
inline constexpr unsigned kMaxBucketShift = 14;

// Runs of the edges, and pieces of the buckets, for each thread: the
// threads take them as they come, so that one held up on a busy machine
// leaves its share to the others rather than keeping every barrier waiting.
inline constexpr std::size_t kRunsPerThread = 4;
inline constexpr std::size_t kPiecesPerThread = 4;

// A thread's own room for the buckets it sorts holds up to this part (a
// quarter) of its share of the ends.
inline constexpr std::size_t kOwnRoomShare = 4;

// The buckets' bounds: a vertex's bucket is its bits above `shift`, its
// place in the bucket the bits below.
struct BucketShape {
  unsigned shift = 0;
  std::uint32_t in_bucket = 0;
  std::size_t buckets = 0;

  // Eight buckets or more for each thread keep the runs of the last pass
  // even, and buckets of at most 2^14 vertices keep its scattered writes, a
  // bucket at a time, within the processor's cache.
  BucketShape(std::size_t slots, int threads) {
    while (shift < kMaxBucketShift && (slots >> shift) > 8 * static_cast<std::size_t>(threads)) {
      ++shift;
    }
    in_bucket = (std::uint32_t{1} << shift) - 1;
    buckets = ((slots - 1) >> shift) + 1;
  }
};

// The buckets too large for a thread's own room, in order, where each one's
// copies start in the room they share, and where each group of them starts
// in that list, the list's end last.
struct LargeBuckets {
  std::vector<std::size_t> bucket;
  std::vector<std::size_t> at;
  std::vector<std::size_t> group_first;
};

// Groups of consecutive large buckets, each of about `share` of all ends,
// or one bucket. Returns the room the largest group takes.
inline std::size_t group_large(LargeBuckets& large, const std::vector<std::size_t>& bucket_start,
                               std::size_t share) {
  std::size_t room = 0;
  std::size_t in_group = 0;
  for (std::size_t k = 0; k < large.bucket.size(); ++k) {
    const std::size_t size = bucket_start[large.bucket[k] + 1] - bucket_start[large.bucket[k]];
    if (k == 0 || in_group + size > share) {
      large.group_first.push_back(k);
      in_group = 0;
    }
    large.at.push_back(in_group);
    in_group += size;
    room = std::max(room, in_group);
  }
  large.group_first.push_back(large.bucket.size());
  return room;
}

// One sort's state, shared by the team; each pass is a member the team's
// threads call for the runs, buckets or pieces they take.
template <class Edges, class Begin, class Entries, class Make>
class BucketSort {
 public:
  using Entry = typename Entries::value_type;
  static_assert(kMaxBucketShift <= 16, "a vertex's place in its bucket takes two bytes");
  static_assert(sizeof(Vertex) == 4, "a vertex's bucket and place are found from its 32 bits");

  BucketSort(const Edges& edges, Begin& begin, Entries& entries, Make make, int threads)
      : edges_(edges),
        begin_(begin),
        make_(make),
        slots_(begin.size()),
        ends_(2 * edges.size()),
        shape_(slots_, threads),
        runs_(kRunsPerThread * static_cast<std::size_t>(threads)),
        cursor_(runs_ * shape_.buckets, 0),
        bucket_start_(shape_.buckets + 1, 0),
        own_most_(std::max(tuning.sort_own_room_ends,
                           ends_ / (kOwnRoomShare * static_cast<std::size_t>(threads)))),
        groups_(edges.size() >= tuning.grouped_sort_edges
                    ? std::max<std::size_t>(tuning.sort_groups, 1)
                    : 1) {
    entries.resize(ends_);
    // Made after the entries, as the copies were: made first, the places
    // took the heap's room that the reader's tables had left for the
    // entries, and 10^7 scattered ids peaked 40 MiB higher.
    place_.reset(new std::uint16_t[ends_]);
    out_ = entries.data();
  }

  std::size_t runs() const { return runs_; }
  std::size_t buckets() const { return shape_.buckets; }
  const LargeBuckets& large() const { return large_; }

  // Pass 1: run r's ends counted by bucket.
  void count_run(std::size_t r) {
    const Share run = share_of(edges_.size(), r, runs_);
    const unsigned shift = shape_.shift;
    std::size_t* const mine = &cursor_[r * shape_.buckets];
    for (std::size_t i = run.first; i < run.last; ++i) {
      const Edge e = edges_[i];
      ++mine[static_cast<std::uint32_t>(e.u) >> shift];
      ++mine[static_cast<std::uint32_t>(e.v) >> shift];
    }
  }

  // Between the passes, on one thread of a team of `team`: where each run's
  // part of each bucket goes, which buckets are large, and the rooms.
  void lay_out(int team) {
    bucket_offsets(cursor_, runs_, shape_.buckets, bucket_start_);
    std::size_t largest = 0;
    for (std::size_t b = 0; b < shape_.buckets; ++b) {
      const std::size_t size = bucket_start_[b + 1] - bucket_start_[b];
      if (size <= own_most_) {
        own_room_ = std::max(own_room_, size);
        continue;
      }
      large_.bucket.push_back(b);
      largest = std::max(largest, size);
    }
    const std::size_t room = group_large(large_, bucket_start_, std::max(ends_ / groups_, largest));
    if (room > 0) shared_room_.reset(new Entry[room]);  // every slot written before it is read
    // Made once for all: rooms that each thread grew as it went were
    // strewn over the heap, whose free room no longer held the walk's
    // tables (10^8 vertices: 76 MiB more at the walk).
    own_rooms_.reset(new Entry[own_room_ * static_cast<std::size_t>(team)]);
  }

  // Pass 2: run r's ends written into its part of their buckets, each with
  // its vertex's place in the bucket.
  void scatter_run(std::size_t r) {
    const Share run = share_of(edges_.size(), r, runs_);
    const unsigned shift = shape_.shift;
    const std::uint32_t in_bucket = shape_.in_bucket;
    Entry* const out = out_;
    std::uint16_t* const place = place_.get();
    std::size_t* const mine = &cursor_[r * shape_.buckets];
    for (std::size_t i = run.first; i < run.last; ++i) {
      const Edge e = edges_[i];
      const auto u = static_cast<std::uint32_t>(e.u);
      const auto v = static_cast<std::uint32_t>(e.v);
      const std::size_t at_u = mine[u >> shift]++;
      out[at_u] = make_(e.v, e.w);
      place[at_u] = static_cast<std::uint16_t>(u & in_bucket);
      const std::size_t at_v = mine[v >> shift]++;
      out[at_v] = make_(e.u, e.w);
      place[at_v] = static_cast<std::uint16_t>(v & in_bucket);
    }
  }

  // Pass 3 for the buckets that fit a thread's own room: piece p of
  // `pieces`, by thread `thread`.
  void sort_small(std::size_t p, std::size_t pieces, std::size_t thread) {
    Entry* const own = own_rooms_.get() + own_room_ * thread;
    const Share piece = share_of(shape_.buckets, p, pieces);
    for (std::size_t b = piece.first; b < piece.last; ++b) {
      if (bucket_start_[b + 1] - bucket_start_[b] <= own_most_) sort_bucket(b, own);
    }
  }

  // Pass 3 for the k-th large bucket, through its part of the shared room.
  void sort_large(std::size_t k) {
    sort_bucket(large_.bucket[k], shared_room_.get() + large_.at[k]);
  }

 private:
  // Sorts bucket b's entries into their slices, through `room`, which
  // holds them all; the bucket's slice starts are zeroed here, by the
  // thread that counts into them.
  void sort_bucket(std::size_t b, Entry* room) {
    const std::size_t from = bucket_start_[b];
    const std::size_t to = bucket_start_[b + 1];
    const std::size_t v0 = b << shape_.shift;
    const std::size_t v1 = std::min(v0 + shape_.in_bucket + 1, slots_);
    Entry* const out = out_;
    const std::uint16_t* const place = place_.get();
    std::fill(begin_.begin() + static_cast<std::ptrdiff_t>(v0),
              begin_.begin() + static_cast<std::ptrdiff_t>(v1), 0);
    std::copy(out + from, out + to, room);
    auto* const counts = &begin_[v0];
    for (std::size_t c = from; c < to; ++c) ++counts[place[c]];
    // The bucket's ends are the entries of the vertices before it: its
    // slices start where they end.
    auto sum = static_cast<std::uint32_t>(from);
    for (std::size_t v = 0; v < v1 - v0; ++v) counts[v] = sum += counts[v];
    for (std::size_t c = to; c-- > from;) out[--counts[place[c]]] = room[c - from];
  }

  const Edges& edges_;  // an EdgeList's, or any whose size() edges [i] gives
  Begin& begin_;
  Make make_;
  const std::size_t slots_;
  const std::size_t ends_;
  const BucketShape shape_;
  const std::size_t runs_;
  // cursor_[r * buckets + b]: run r's count of ends in bucket b, then where
  // it writes the next of them.
  std::vector<std::size_t> cursor_;
  std::vector<std::size_t> bucket_start_;
  // The threads' own rooms, one block for the team, hold the largest bucket
  // that goes to them: together no more than a quarter of the ends, or
  // tuning.sort_own_room_ends a thread.
  const std::size_t own_most_;
  const std::size_t groups_;
  LargeBuckets large_;
  std::unique_ptr<Entry[]> shared_room_;
  std::size_t own_room_ = 0;  // entries of each thread's own room
  std::unique_ptr<Entry[]> own_rooms_;
  // place_[c]: the place of entry c's vertex in its bucket.
  std::unique_ptr<std::uint16_t[]> place_;
  Entry* out_ = nullptr;
};

// The team's parallel region: each pass a loop of dynamic turns over its
// runs, pieces or buckets, the loops' barriers between the passes.
template <class Edges, class Begin, class Entries, class Make>
void by_buckets(const Edges& edges, Begin& begin, Entries& entries, Make make, int threads) {
  BucketSort<Edges, Begin, Entries, Make> sort(edges, begin, entries, make, threads);
  const auto runs = static_cast<std::int64_t>(sort.runs());
#pragma omp parallel num_threads(threads)
  {
#pragma omp for schedule(dynamic, 1)
    for (std::int64_t r = 0; r < runs; ++r) sort.count_run(static_cast<std::size_t>(r));
#pragma omp single
    sort.lay_out(omp_get_num_threads());
#pragma omp for schedule(dynamic, 1)
    for (std::int64_t r = 0; r < runs; ++r) sort.scatter_run(static_cast<std::size_t>(r));
    const auto team = static_cast<std::size_t>(omp_get_num_threads());
    const auto pieces = static_cast<std::int64_t>(kPiecesPerThread * team);
    const auto thread = static_cast<std::size_t>(omp_get_thread_num());
#pragma omp for schedule(dynamic, 1)
    for (std::int64_t p = 0; p < pieces; ++p) {
      sort.sort_small(static_cast<std::size_t>(p), static_cast<std::size_t>(pieces), thread);
    }
    const std::vector<std::size_t>& group_first = sort.large().group_first;
    for (std::size_t g = 0; g + 1 < group_first.size(); ++g) {
      const auto k0 = static_cast<std::int64_t>(group_first[g]);
      const auto k1 = static_cast<std::int64_t>(group_first[g + 1]);
      // The loop's barrier: the next group's copies take the same room.
#pragma omp for schedule(dynamic, 1)
      for (std::int64_t k = k0; k < k1; ++k) sort.sort_large(static_cast<std::size_t>(k));
    }
  }
}

}  // namespace sort_detail
}  // namespace vorlin::internal::VORLIN_SUMS

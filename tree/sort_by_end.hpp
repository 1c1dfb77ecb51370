// The counting sort that turns the edge list into adjacency lists, on one
// thread or on many with the same result.
#pragma once

#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tree/adjacency.hpp"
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
template <class Edges, class Begin, class Entries, class Make>
void by_buckets(const Edges& edges, Begin& begin, Entries& entries, Make make, int threads) {
  using Entry = typename Entries::value_type;
  static_assert(kMaxBucketShift <= 16, "a vertex's place in its bucket takes two bytes");
  static_assert(sizeof(Vertex) == 4, "a vertex's bucket and place are found from its 32 bits");
  const std::size_t slots = begin.size();
  const std::size_t ends = 2 * edges.size();
  // Eight buckets or more for each thread keep the runs of the last pass
  // even, and buckets of at most 2^14 vertices keep its scattered writes, a
  // bucket at a time, within the processor's cache.
  unsigned shift = 0;
  while (shift < kMaxBucketShift && (slots >> shift) > 8 * static_cast<std::size_t>(threads)) {
    ++shift;
  }
  const std::uint32_t in_bucket = (std::uint32_t{1} << shift) - 1;
  const std::size_t buckets = ((slots - 1) >> shift) + 1;
  const std::size_t runs = kRunsPerThread * static_cast<std::size_t>(threads);
  // cursor[r * buckets + b]: run r's count of ends in bucket b, then where
  // it writes the next of them.
  std::vector<std::size_t> cursor(runs * buckets, 0);
  std::vector<std::size_t> bucket_start(buckets + 1, 0);
  // The threads' own rooms, one block for the team, hold the largest bucket
  // that goes to them: together no more than a quarter of the ends, or
  // tuning.sort_own_room_ends a thread.
  const std::size_t own_most = std::max(
      tuning.sort_own_room_ends, ends / (kOwnRoomShare * static_cast<std::size_t>(threads)));
  const std::size_t groups =
      edges.size() >= tuning.grouped_sort_edges ? std::max<std::size_t>(tuning.sort_groups, 1) : 1;
  // The buckets too large for a thread's own room, in order, and where each
  // group of them starts in that list; the list's end last.
  std::vector<std::size_t> large;
  std::vector<std::size_t> large_at;  // where each one's copies start in the room
  std::vector<std::size_t> group_first;
  std::unique_ptr<Entry[]> shared_room;  // every slot is written before it is read
  std::size_t own_room = 0;              // entries of each thread's own room
  std::unique_ptr<Entry[]> own_rooms;
  entries.resize(ends);
  // place[c]: the place of entry c's vertex in its bucket. Made after the
  // entries, as the copies were: made first, the places took the heap's
  // room that the reader's tables had left for the entries, and 10^7
  // scattered ids peaked 40 MiB higher.
  std::unique_ptr<std::uint16_t[]> place(new std::uint16_t[ends]);
  Entry* const out = entries.data();
  // Sorts bucket b's entries into their slices, through `room`, which
  // holds them all; the bucket's slice starts are zeroed here, by the
  // thread that counts into them.
  const auto sort_bucket = [&](std::size_t b, Entry* room) {
    const std::size_t from = bucket_start[b];
    const std::size_t to = bucket_start[b + 1];
    const std::size_t v0 = b << shift;
    const std::size_t v1 = std::min(v0 + in_bucket + 1, slots);
    std::fill(begin.begin() + static_cast<std::ptrdiff_t>(v0),
              begin.begin() + static_cast<std::ptrdiff_t>(v1), 0);
    std::copy(out + from, out + to, room);
    auto* const counts = &begin[v0];
    for (std::size_t c = from; c < to; ++c) ++counts[place[c]];
    // The bucket's ends are the entries of the vertices before it: its
    // slices start where they end.
    auto sum = static_cast<std::uint32_t>(from);
    for (std::size_t v = 0; v < v1 - v0; ++v) counts[v] = sum += counts[v];
    for (std::size_t c = to; c-- > from;) out[--counts[place[c]]] = room[c - from];
  };
  const auto run_count = static_cast<std::int64_t>(runs);
#pragma omp parallel num_threads(threads)
  {
#pragma omp for schedule(dynamic, 1)
    for (std::int64_t r = 0; r < run_count; ++r) {
      const auto [first, last] = share_of(edges.size(), static_cast<std::size_t>(r), runs);
      std::size_t* const mine = &cursor[static_cast<std::size_t>(r) * buckets];
      for (std::size_t i = first; i < last; ++i) {
        const Edge e = edges[i];
        ++mine[static_cast<std::uint32_t>(e.u) >> shift];
        ++mine[static_cast<std::uint32_t>(e.v) >> shift];
      }
    }  // the loop's barrier: every run is counted
#pragma omp single
    {
      bucket_offsets(cursor, runs, buckets, bucket_start);
      std::size_t largest = 0;
      for (std::size_t b = 0; b < buckets; ++b) {
        const std::size_t size = bucket_start[b + 1] - bucket_start[b];
        if (size <= own_most) {
          own_room = std::max(own_room, size);
          continue;
        }
        large.push_back(b);
        largest = std::max(largest, size);
      }
      // Groups of consecutive large buckets, each of about a group's share
      // of all ends, or one bucket.
      const std::size_t share = std::max(ends / groups, largest);
      std::size_t room = 0;
      std::size_t in_group = 0;
      for (std::size_t k = 0; k < large.size(); ++k) {
        const std::size_t size = bucket_start[large[k] + 1] - bucket_start[large[k]];
        if (k == 0 || in_group + size > share) {
          group_first.push_back(k);
          in_group = 0;
        }
        large_at.push_back(in_group);
        in_group += size;
        room = std::max(room, in_group);
      }
      group_first.push_back(large.size());
      if (room > 0) shared_room.reset(new Entry[room]);
      // Made once for all: rooms that each thread grew as it went were
      // strewn over the heap, whose free room no longer held the walk's
      // tables (10^8 vertices: 76 MiB more at the walk).
      own_rooms.reset(new Entry[own_room * static_cast<std::size_t>(omp_get_num_threads())]);
    }
#pragma omp for schedule(dynamic, 1)
    for (std::int64_t r = 0; r < run_count; ++r) {
      const auto [first, last] = share_of(edges.size(), static_cast<std::size_t>(r), runs);
      std::size_t* const mine = &cursor[static_cast<std::size_t>(r) * buckets];
      for (std::size_t i = first; i < last; ++i) {
        const Edge e = edges[i];
        const auto u = static_cast<std::uint32_t>(e.u);
        const auto v = static_cast<std::uint32_t>(e.v);
        const std::size_t at_u = mine[u >> shift]++;
        out[at_u] = make(e.v, e.w);
        place[at_u] = static_cast<std::uint16_t>(u & in_bucket);
        const std::size_t at_v = mine[v >> shift]++;
        out[at_v] = make(e.u, e.w);
        place[at_v] = static_cast<std::uint16_t>(v & in_bucket);
      }
    }  // the loop's barrier: every end is in its bucket
    const auto pieces = static_cast<std::int64_t>(kPiecesPerThread) *
                        static_cast<std::int64_t>(omp_get_num_threads());
    Entry* const own = own_rooms.get() + own_room * static_cast<std::size_t>(omp_get_thread_num());
#pragma omp for schedule(dynamic, 1)
    for (std::int64_t p = 0; p < pieces; ++p) {
      const auto [b0, b1] =
          share_of(buckets, static_cast<std::size_t>(p), static_cast<std::size_t>(pieces));
      for (std::size_t b = b0; b < b1; ++b) {
        const std::size_t size = bucket_start[b + 1] - bucket_start[b];
        if (size <= own_most) sort_bucket(b, own);
      }
    }
    for (std::size_t g = 0; g + 1 < group_first.size(); ++g) {
      const auto k0 = static_cast<std::int64_t>(group_first[g]);
      const auto k1 = static_cast<std::int64_t>(group_first[g + 1]);
#pragma omp for schedule(dynamic, 1)
      for (std::int64_t k = k0; k < k1; ++k) {
        const auto i = static_cast<std::size_t>(k);
        sort_bucket(large[i], shared_room.get() + large_at[i]);
      }  // the loop's barrier: the next group's copies take the same room
    }
  }
}

}  // namespace sort_detail

// Counting sort of every edge into the slices of both its ends: `entries`
// gets, for each vertex in turn, make(neighbour, weight) for its edges in
// input order, and `begin` (vertex_count + 2 entries) where each slice
// starts. Each slice is filled from its end while the edges are taken last
// to first, which leaves it in input order. From tuning.parallel_sort_edges
// edges on several threads, or tuning.buckets_alone_edges on one, the edges
// are sorted by buckets of vertices; the result is the same, with no atomics.
// `edges` is an EdgeList's, or any sequence whose size() edges its [i]
// gives (tree/edge_columns.hpp).
template <class Edges, class Begin, class Entries, class Make>
void sort_by_end(VertexCount vertex_count, const Edges& edges, Begin& begin, Entries& entries,
                 Make make, int threads = 1) {
  // Both sorts sum the slices' starts in 32 bits unsigned: 2 (n - 1) ends
  // fit them while n < 2^31.
  static_assert(sizeof(VertexCount) == 4, "the slices' starts are summed in 32 bits");
  const auto slots = static_cast<std::size_t>(vertex_count) + 2;
  const std::size_t by_buckets_from =
      threads > 1 ? tuning.parallel_sort_edges
                  : std::max(tuning.parallel_sort_edges, tuning.buckets_alone_edges);
  if (edges.size() >= by_buckets_from) {
    begin.resize(slots);  // every slot is zeroed by the thread that counts into it
    sort_detail::by_buckets(edges, begin, entries, make, threads);
    return;
  }
  begin.assign(slots, 0);
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const Edge e = edges[i];
    ++begin[e.u];
    ++begin[e.v];
  }
  std::uint32_t total = 0;
  for (std::uint32_t& at : begin) at = total += at;  // one past each slice
  entries.resize(2 * edges.size());
  for (std::size_t i = edges.size(); i-- > 0;) {
    const Edge e = edges[i];
    entries[--begin[e.v]] = make(e.u, e.w);
    entries[--begin[e.u]] = make(e.v, e.w);
  }
}

}  // namespace vorlin::internal::VORLIN_SUMS

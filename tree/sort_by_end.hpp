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

static_assert(kMaxBucketShift <= 16, "a vertex's place in its bucket takes two bytes");
static_assert(sizeof(Vertex) == 4, "a vertex's bucket and place are found from its 32 bits");

// Runs of the edges, and pieces of the buckets, for each thread: the
// threads take them as they come, so that one held up on a busy machine
// leaves its share to the others rather than keeping every barrier waiting.
inline constexpr std::size_t kRunsPerThread = 4;
inline constexpr std::size_t kPiecesPerThread = 4;

// A thread's own room for the buckets it sorts holds up to this part (a
// quarter) of its share of the ends.
inline constexpr std::size_t kOwnRoomShare = 4;

// Eight buckets or more for each thread keep the runs of the last pass
// even, and buckets of at most 2^14 vertices keep its scattered writes, a
// bucket at a time, within the processor's cache: the bucket of vertex v is
// v >> bucket_shift.
inline unsigned bucket_shift(std::size_t slots, int threads) {
  unsigned shift = 0;
  while (shift < kMaxBucketShift && (slots >> shift) > 8 * static_cast<std::size_t>(threads)) {
    ++shift;
  }
  return shift;
}

// The buckets too large for a thread's own room, in order, and where each
// group of them starts in that list, the list's end last.
struct LargeBuckets {
  std::vector<std::size_t> large;
  std::vector<std::size_t> large_at;  // where each one's copies start in the shared room
  std::vector<std::size_t> group_first;
  std::size_t room = 0;      // entries of the shared room
  std::size_t own_room = 0;  // entries of each thread's own room
};

// The buckets of more than `own_most` ends, from where each bucket starts
// (its end the next one's start), in groups of consecutive ones, each of
// about a group's share of all `ends`, or one bucket; every other bucket
// goes to a thread's own room, sized for the largest of them.
inline LargeBuckets plan_large_buckets(const std::vector<std::size_t>& bucket_start,
                                       std::size_t own_most, std::size_t ends,
                                       std::size_t groups) {
  LargeBuckets plan;
  std::size_t largest = 0;
  for (std::size_t b = 0; b + 1 < bucket_start.size(); ++b) {
    const std::size_t size = bucket_start[b + 1] - bucket_start[b];
    if (size <= own_most) {
      plan.own_room = std::max(plan.own_room, size);
      continue;
    }
    plan.large.push_back(b);
    largest = std::max(largest, size);
  }
  const std::size_t share = std::max(ends / groups, largest);
  std::size_t in_group = 0;
  for (std::size_t k = 0; k < plan.large.size(); ++k) {
    const std::size_t size = bucket_start[plan.large[k] + 1] - bucket_start[plan.large[k]];
    if (k == 0 || in_group + size > share) {
      plan.group_first.push_back(k);
      in_group = 0;
    }
    plan.large_at.push_back(in_group);
    in_group += size;
    plan.room = std::max(plan.room, in_group);
  }
  plan.group_first.push_back(plan.large.size());
  return plan;
}

// Counts the ends of edges `first` to `last` - 1 into `counts`, by bucket.
template <class Edges>
void count_ends(const Edges& edges, std::size_t first, std::size_t last, unsigned shift,
                std::size_t* counts) {
  for (std::size_t i = first; i < last; ++i) {
    const Edge e = edges[i];
    ++counts[static_cast<std::uint32_t>(e.u) >> shift];
    ++counts[static_cast<std::uint32_t>(e.v) >> shift];
  }
}

// Writes the ends of edges `first` to `last` - 1 where `cursor` says for
// their buckets, each with its vertex's place in its bucket.
template <class Edges, class Entry, class Make>
void deal_ends(const Edges& edges, std::size_t first, std::size_t last, unsigned shift,
               std::size_t* cursor, Entry* out, std::uint16_t* place, Make& make) {
  const std::uint32_t in_bucket = (std::uint32_t{1} << shift) - 1;
  for (std::size_t i = first; i < last; ++i) {
    const Edge e = edges[i];
    const auto u = static_cast<std::uint32_t>(e.u);
    const auto v = static_cast<std::uint32_t>(e.v);
    const std::size_t at_u = cursor[u >> shift]++;
    out[at_u] = make(e.v, e.w);
    place[at_u] = static_cast<std::uint16_t>(u & in_bucket);
    const std::size_t at_v = cursor[v >> shift]++;
    out[at_v] = make(e.u, e.w);
    place[at_v] = static_cast<std::uint16_t>(v & in_bucket);
  }
}

// Sorts the entries `from` to `to` - 1 of the bucket of vertices `v0` to
// `v1` - 1 into their slices, through `room`, which holds them all; the
// bucket's slice starts are zeroed here, by the thread that counts into
// them.
template <class Begin, class Entry>
void sort_in_slices(Begin& begin, Entry* out, const std::uint16_t* place, std::size_t from,
                    std::size_t to, std::size_t v0, std::size_t v1, Entry* room) {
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
}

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
  const std::size_t slots = begin.size();
  const std::size_t ends = 2 * edges.size();
  const unsigned shift = bucket_shift(slots, threads);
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
  LargeBuckets plan;
  std::unique_ptr<Entry[]> shared_room;  // every slot is written before it is read
  std::unique_ptr<Entry[]> own_rooms;
  entries.resize(ends);
  // place[c]: the place of entry c's vertex in its bucket. Made after the
  // entries, as the copies were: made first, the places took the heap's
  // room that the reader's tables had left for the entries, and 10^7
  // scattered ids peaked 40 MiB higher.
  std::unique_ptr<std::uint16_t[]> place(new std::uint16_t[ends]);
  Entry* const out = entries.data();
  const auto sort_bucket = [&](std::size_t b, Entry* room) {
    const std::size_t v0 = b << shift;
    sort_in_slices(begin, out, place.get(), bucket_start[b], bucket_start[b + 1], v0,
                   std::min(v0 + (std::size_t{1} << shift), slots), room);
  };
  const auto run_count = static_cast<std::int64_t>(runs);
#pragma omp parallel num_threads(threads)
  {
#pragma omp for schedule(dynamic, 1)
    for (std::int64_t r = 0; r < run_count; ++r) {
      const auto [first, last] = share_of(edges.size(), static_cast<std::size_t>(r), runs);
      count_ends(edges, first, last, shift, &cursor[static_cast<std::size_t>(r) * buckets]);
    }  // the loop's barrier: every run is counted
#pragma omp single
    {
      bucket_offsets(cursor, runs, buckets, bucket_start);
      plan = plan_large_buckets(bucket_start, own_most, ends, groups);
      if (plan.room > 0) shared_room.reset(new Entry[plan.room]);
      // Made once for all: rooms that each thread grew as it went were
      // strewn over the heap, whose free room no longer held the walk's
      // tables (10^8 vertices: 76 MiB more at the walk).
      own_rooms.reset(new Entry[plan.own_room * static_cast<std::size_t>(omp_get_num_threads())]);
    }
#pragma omp for schedule(dynamic, 1)
    for (std::int64_t r = 0; r < run_count; ++r) {
      const auto [first, last] = share_of(edges.size(), static_cast<std::size_t>(r), runs);
      deal_ends(edges, first, last, shift, &cursor[static_cast<std::size_t>(r) * buckets], out,
                place.get(), make);
    }  // the loop's barrier: every end is in its bucket
    const auto pieces = static_cast<std::int64_t>(kPiecesPerThread) *
                        static_cast<std::int64_t>(omp_get_num_threads());
    Entry* const own =
        own_rooms.get() + plan.own_room * static_cast<std::size_t>(omp_get_thread_num());
#pragma omp for schedule(dynamic, 1)
    for (std::int64_t p = 0; p < pieces; ++p) {
      const auto [b0, b1] =
          share_of(buckets, static_cast<std::size_t>(p), static_cast<std::size_t>(pieces));
      for (std::size_t b = b0; b < b1; ++b) {
        if (bucket_start[b + 1] - bucket_start[b] <= own_most) sort_bucket(b, own);
      }
    }
    for (std::size_t g = 0; g + 1 < plan.group_first.size(); ++g) {
      const auto k0 = static_cast<std::int64_t>(plan.group_first[g]);
      const auto k1 = static_cast<std::int64_t>(plan.group_first[g + 1]);
#pragma omp for schedule(dynamic, 1)
      for (std::int64_t k = k0; k < k1; ++k) {
        const auto i = static_cast<std::size_t>(k);
        sort_bucket(plan.large[i], shared_room.get() + plan.large_at[i]);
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

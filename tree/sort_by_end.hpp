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
#include "util/bucket_offsets.hpp"
#include "util/team.hpp"
#include "util/tuning.hpp"

namespace vorlin {
namespace sort_detail {

// One end of an edge on its way to the slice of vertex `at`.
struct End {
  std::int32_t at;
  std::int32_t other;
  std::int32_t w;
};

// Buckets span at most 2^kMaxBucketShift vertices.
inline constexpr unsigned kMaxBucketShift = 14;

// Runs of the edges, and pieces of a group's buckets, for each thread: the
// threads take them as they come, so that one held up on a busy machine
// leaves its share to the others rather than keeping every barrier waiting.
inline constexpr std::size_t kRunsPerThread = 4;
inline constexpr std::size_t kPiecesPerThread = 4;

// The sort of many edges, on `threads` threads, in three passes. The edges
// are cut into runs, a few a thread; a thread takes a run and counts its
// ends by bucket, a bucket being a range of vertices; then, with the counts
// summed bucket after bucket and run after run, it copies a run's ends,
// whole, to where that run's part of each bucket goes. Each bucket then
// holds its ends in the order of their edges, and a thread sorts a piece of
// the buckets into their slices as one thread would sort the whole. The
// edges are read twice, once a run each, and the
// scattered writes of the last pass stay in a bucket's range, which makes
// even one thread faster than a sort straight into the slices of all vertices.
//
// The copies cost one end's three numbers for each entry: for many edges,
// more than the edges and the lists together. From tuning.grouped_sort_edges
// on, the buckets are therefore taken in tuning.sort_groups groups of about
// equal ends, the copy and last passes once a group into one group's room:
// the edges are read once more a group, and the copies take a group's share
// (bench/HISTORY.md, "Sorting in groups").
template <class Begin, class Entries, class Make>
void by_buckets(const std::vector<Edge>& edges, Begin& begin, Entries& entries, Make make,
                int threads) {
  const std::size_t slots = begin.size();
  const std::size_t ends = 2 * edges.size();
  // Eight buckets or more for each thread keep the runs of the last pass
  // even, and buckets of at most 2^14 vertices keep its scattered writes, a
  // bucket at a time, within the processor's cache.
  unsigned shift = 0;
  while (shift < kMaxBucketShift && (slots >> shift) > 8 * static_cast<std::size_t>(threads)) {
    ++shift;
  }
  const std::size_t buckets = ((slots - 1) >> shift) + 1;
  const std::size_t runs = kRunsPerThread * static_cast<std::size_t>(threads);
  // cursor[r * buckets + b]: run r's count of ends in bucket b, then where
  // it copies the next of them.
  std::vector<std::size_t> cursor(runs * buckets, 0);
  std::vector<std::size_t> bucket_start(buckets + 1, 0);
  const std::size_t groups =
      edges.size() >= tuning.grouped_sort_edges ? std::max<std::size_t>(tuning.sort_groups, 1) : 1;
  // group_first[g]: the first bucket of group g; the buckets' end last.
  std::vector<std::size_t> group_first;
  std::unique_ptr<End[]> copies;  // every slot is written before it is read
  entries.resize(ends);
  const auto run_count = static_cast<std::int64_t>(runs);
#pragma omp parallel num_threads(threads)
  {
#pragma omp for schedule(dynamic, 1)
    for (std::int64_t r = 0; r < run_count; ++r) {
      const auto [first, last] = share_of(edges.size(), static_cast<std::size_t>(r), runs);
      std::size_t* const mine = &cursor[static_cast<std::size_t>(r) * buckets];
      for (std::size_t i = first; i < last; ++i) {
        ++mine[static_cast<std::uint32_t>(edges[i].u) >> shift];
        ++mine[static_cast<std::uint32_t>(edges[i].v) >> shift];
      }
    }  // the loop's barrier: every run is counted
#pragma omp single
    {
      bucket_offsets(cursor, runs, buckets, bucket_start);
      // Groups of consecutive buckets, each of about ends / groups.
      group_first.push_back(0);
      for (std::size_t b = 0; b < buckets; ++b) {
        const std::size_t g = group_first.size();
        if (g < groups && bucket_start[b + 1] >= g * ends / groups) group_first.push_back(b + 1);
      }
      if (group_first.back() != buckets) group_first.push_back(buckets);
      std::size_t room = 0;
      for (std::size_t g = 0; g + 1 < group_first.size(); ++g) {
        room = std::max(room, bucket_start[group_first[g + 1]] - bucket_start[group_first[g]]);
      }
      copies.reset(new End[room]);
    }
    const auto pieces = static_cast<std::int64_t>(kPiecesPerThread) *
                        static_cast<std::int64_t>(omp_get_num_threads());
    for (std::size_t g = 0; g + 1 < group_first.size(); ++g) {
      const std::size_t g0 = group_first[g];
      const std::size_t g1 = group_first[g + 1];
      // The group's copies start at the room's start.
      const std::size_t base = bucket_start[g0];
      End* const room = copies.get();
#pragma omp for schedule(dynamic, 1)
      for (std::int64_t r = 0; r < run_count; ++r) {
        const auto [first, last] = share_of(edges.size(), static_cast<std::size_t>(r), runs);
        std::size_t* const mine = &cursor[static_cast<std::size_t>(r) * buckets];
        for (std::size_t i = first; i < last; ++i) {
          const Edge& e = edges[i];
          const std::size_t bu = static_cast<std::uint32_t>(e.u) >> shift;
          const std::size_t bv = static_cast<std::uint32_t>(e.v) >> shift;
          if (bu - g0 < g1 - g0) room[mine[bu]++ - base] = End{e.u, e.v, e.w};
          if (bv - g0 < g1 - g0) room[mine[bv]++ - base] = End{e.v, e.u, e.w};
        }
      }  // the loop's barrier: the group's ends are all in the room
#pragma omp for schedule(dynamic, 1)
      for (std::int64_t p = 0; p < pieces; ++p) {
        const auto [s0, s1] = share_of(g1 - g0, static_cast<std::size_t>(p),
                                       static_cast<std::size_t>(pieces));
        const std::size_t b0 = g0 + s0;
        const std::size_t b1 = g0 + s1;
        const std::size_t from = bucket_start[b0];
        const std::size_t to = bucket_start[b1];
        const std::size_t v_end = std::min(b1 << shift, slots);
        // Zeroed here, by the thread that counts into them, rather than all
        // at once on one thread before.
        std::fill(begin.begin() + static_cast<std::ptrdiff_t>(b0 << shift),
                  begin.begin() + static_cast<std::ptrdiff_t>(v_end), 0);
        for (std::size_t c = from; c < to; ++c) {
          ++begin[static_cast<std::size_t>(room[c - base].at)];
        }
        // The bucket's ends are the entries of the vertices before it: its
        // slices start where they end.
        auto sum = static_cast<std::uint32_t>(from);
        for (std::size_t v = b0 << shift; v < v_end; ++v) begin[v] = sum += begin[v];
        for (std::size_t c = to; c-- > from;) {
          const End& end = room[c - base];
          entries[--begin[static_cast<std::size_t>(end.at)]] = make(end.other, end.w);
        }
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
template <class Begin, class Entries, class Make>
void sort_by_end(std::int32_t vertex_count, const std::vector<Edge>& edges, Begin& begin,
                 Entries& entries, Make make, int threads = 1) {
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
  for (const Edge& e : edges) {
    ++begin[e.u];
    ++begin[e.v];
  }
  std::uint32_t total = 0;
  for (std::uint32_t& at : begin) at = total += at;  // one past each slice
  entries.resize(2 * edges.size());
  for (auto e = edges.rbegin(); e != edges.rend(); ++e) {
    entries[--begin[e->v]] = make(e->u, e->w);
    entries[--begin[e->u]] = make(e->v, e->w);
  }
}

}  // namespace vorlin

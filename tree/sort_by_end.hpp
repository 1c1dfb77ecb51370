// The counting sort that turns the edge list into adjacency lists, on one
// thread or on many with the same result.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tree/adjacency.hpp"
#include "tree/edge_list.hpp"
#include "tree/sort_by_buckets.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"
#include "util/tuning.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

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

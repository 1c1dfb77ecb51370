// Adjacency lists of all vertices in one contiguous array: each vertex's
// entries are a slice of it, in the input order of their edges. One
// allocation for the whole tree, and a walk reads neighbours sequentially.
#pragma once

#include <omp.h>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace vorlin {

struct Edge {
  std::int32_t u;  // dense index of one end
  std::int32_t v;  // dense index of the other end
  std::int32_t w;  // weight
};

// One entry of a vertex's list: the edge to `neighbour` and its weight.
struct Adjacency {
  std::int32_t neighbour;
  std::int32_t weight;
  friend bool operator==(const Adjacency&, const Adjacency&) = default;
};

// Fewer edges than this are sorted on one thread: a team costs more.
inline constexpr std::size_t kParallelSortEdges = std::size_t{1} << 17;

// Counting sort of every edge into the slices of both its ends: `entries`
// gets, for each vertex in turn, make(neighbour, weight) for its edges in
// input order, and `begin` (vertex_count + 2 entries) where each slice
// starts. Each slice is filled from its end while the edges are taken last
// to first, which leaves it in input order.
//
// On `threads` threads each one owns a range of vertices: it reads every
// edge, in the same order, and counts and places only the ends in its
// range. The result is the one a single thread gives, with no atomics; each
// reads the edges once more, sequentially, against a cache miss per end
// saved on its range.
template <class Entry, class Make>
void sort_by_end(std::int32_t vertex_count, const std::vector<Edge>& edges,
                 std::vector<std::uint32_t>& begin, std::vector<Entry>& entries, Make make,
                 int threads = 1, std::size_t parallel_from = kParallelSortEdges) {
  begin.assign(static_cast<std::size_t>(vertex_count) + 2, 0);
  if (threads > 1 && edges.size() >= parallel_from) {
    entries.resize(2 * edges.size());
#pragma omp parallel num_threads(threads)
    {
      const auto t = static_cast<std::uint64_t>(omp_get_thread_num());
      const auto team = static_cast<std::uint64_t>(omp_get_num_threads());
      const std::uint64_t slots = begin.size();
      const auto lo = static_cast<std::uint32_t>(slots * t / team);
      const auto width = static_cast<std::uint32_t>(slots * (t + 1) / team) - lo;
      const auto mine = [lo, width](std::int32_t v) {
        return static_cast<std::uint32_t>(v) - lo < width;
      };
      for (const Edge& e : edges) {
        if (mine(e.u)) ++begin[e.u];
        if (mine(e.v)) ++begin[e.v];
      }
#pragma omp barrier
#pragma omp single
      {
        std::uint32_t total = 0;
        for (std::uint32_t& at : begin) at = total += at;  // one past each slice
      }                                                    // every thread waits here for the sums
      for (auto e = edges.rbegin(); e != edges.rend(); ++e) {
        if (mine(e->v)) entries[--begin[e->v]] = make(e->u, e->w);
        if (mine(e->u)) entries[--begin[e->u]] = make(e->v, e->w);
      }
    }
    return;
  }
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

class AdjacencyLists {
 public:
  // Lists for vertices 0..vertex_count; every edge goes into both ends'
  // lists. Sorted on `threads` threads when there are many edges.
  void build(std::int32_t vertex_count, const std::vector<Edge>& edges, int threads = 1);

  // Takes lists made elsewhere, laid out as build lays them out: `begin`
  // has vertex_count + 2 entries, u's slice of `entries` starting at
  // begin[u] and ending at begin[u + 1].
  void adopt(std::vector<std::uint32_t> begin, std::vector<Adjacency> entries) {
    begin_ = std::move(begin);
    entries_ = std::move(entries);
  }

  bool empty() const { return begin_.empty(); }

  std::span<const Adjacency> operator[](std::int32_t u) const {
    return {entries_.data() + begin_[u], entries_.data() + begin_[u + 1]};
  }

  // Positions of u's slice in entries(), for walks that keep a cursor.
  std::uint32_t begin(std::int32_t u) const { return begin_[u]; }
  std::uint32_t end(std::int32_t u) const { return begin_[u + 1]; }
  const Adjacency& entry(std::uint32_t at) const { return entries_[at]; }

 private:
  std::vector<std::uint32_t> begin_;
  std::vector<Adjacency> entries_;
};

}  // namespace vorlin

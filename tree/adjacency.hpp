// Adjacency lists of all vertices in one contiguous array: each vertex's
// entries are a slice of it, in the input order of their edges. One
// allocation for the whole tree, and a walk reads neighbours sequentially.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "tree/edge_list.hpp"
#include "tree/fill_vector.hpp"

namespace vorlin {

// One entry of a vertex's list: the edge to `neighbour` and its weight.
struct Adjacency {
  std::int32_t neighbour;
  std::int32_t weight;
  friend bool operator==(const Adjacency&, const Adjacency&) = default;
};

class AdjacencyLists {
 public:
  // Lists for vertices 0..vertex_count; every edge goes into both ends'
  // lists. Sorted on `threads` threads when there are many edges.
  void build(std::int32_t vertex_count, const std::vector<Edge>& edges, int threads = 1);

  // Takes lists made elsewhere, laid out as build lays them out: `begin`
  // has vertex_count + 2 entries, u's slice of `entries` starting at
  // begin[u] and ending at begin[u + 1].
  void adopt(std::vector<std::uint32_t> begin, FillVector<Adjacency> entries) {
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

  // The vertex of 1..vertex_count whose slice holds entry `at`: the last
  // one starting at or before it, for a walk over the entries that starts
  // anywhere. Precondition: at < end(vertex_count).
  std::int32_t vertex_at(std::size_t at) const {
    const auto after = std::upper_bound(begin_.begin() + 1, begin_.end() - 1, at);
    return static_cast<std::int32_t>(after - begin_.begin() - 1);
  }

 private:
  std::vector<std::uint32_t> begin_;
  FillVector<Adjacency> entries_;
};

}  // namespace vorlin

// Adjacency lists of all vertices in one contiguous array: each vertex's
// entries are a slice of it, in the input order of their edges. One
// allocation for the whole tree, and a walk reads neighbours sequentially.
#pragma once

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

// (neighbour, weight)
using Adjacency = std::pair<std::int32_t, std::int32_t>;

class AdjacencyLists {
 public:
  // Lists for vertices 0..vertex_count; every edge goes into both ends' lists.
  void build(std::int32_t vertex_count, const std::vector<Edge>& edges);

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

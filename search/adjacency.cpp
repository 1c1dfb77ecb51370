#include "search/adjacency.hpp"

namespace vorlin {

void AdjacencyLists::build(std::int32_t vertex_count, const std::vector<Edge>& edges) {
  // Counting sort by endpoint; a stable pass keeps the input order per list.
  begin_.assign(static_cast<std::size_t>(vertex_count) + 2, 0);
  for (const Edge& e : edges) {
    ++begin_[e.u + 1];
    ++begin_[e.v + 1];
  }
  for (std::size_t i = 1; i < begin_.size(); ++i) begin_[i] += begin_[i - 1];
  std::vector<std::uint32_t> fill(begin_.begin(), begin_.end() - 1);
  entries_.assign(2 * edges.size(), {0, 0});
  for (const Edge& e : edges) {
    entries_[fill[e.u]++] = {e.v, e.w};
    entries_[fill[e.v]++] = {e.u, e.w};
  }
}

void AdjacencyLists::build_renamed(const AdjacencyLists& from,
                                   const std::vector<std::int32_t>& old_of,
                                   const std::vector<std::int32_t>& label) {
  begin_.assign(old_of.size() + 1, 0);
  entries_.clear();
  entries_.reserve(from.entries_.size());
  for (std::size_t k = 1; k < old_of.size(); ++k) {
    begin_[k] = static_cast<std::uint32_t>(entries_.size());
    for (const auto& [v, w] : from[old_of[k]]) entries_.emplace_back(label[v], w);
  }
  begin_[old_of.size()] = static_cast<std::uint32_t>(entries_.size());
}

}  // namespace vorlin

#include "search/adjacency.hpp"

namespace vorlin {

void AdjacencyLists::build(std::int32_t vertex_count, const std::vector<Edge>& edges) {
  // Counting sort by endpoint. Each vertex's slice is filled from its end
  // while the edges are taken last to first, which leaves it in input order.
  begin_.assign(static_cast<std::size_t>(vertex_count) + 2, 0);
  for (const Edge& e : edges) {
    ++begin_[e.u];
    ++begin_[e.v];
  }
  std::uint32_t total = 0;
  for (std::uint32_t& at : begin_) at = total += at;  // one past each slice
  entries_.resize(2 * edges.size());
  for (auto e = edges.rbegin(); e != edges.rend(); ++e) {
    entries_[--begin_[e->v]] = {e->u, e->w};
    entries_[--begin_[e->u]] = {e->v, e->w};
  }
}

}  // namespace vorlin

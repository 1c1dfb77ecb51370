/*
 * Fills the adjacency lists by sorting the edges by their ends.
 */
#include "tree/adjacency.hpp"

#include "tree/sort_by_end.hpp"

namespace vorlin {

void AdjacencyLists::build(std::int32_t vertex_count, const std::vector<Edge>& edges, int threads) {
  sort_by_end(
      vertex_count, edges, begin_, entries_,
      [](std::int32_t v, std::int32_t w) {
        // Here v is the edge's other end, not the list's own vertex.
        return Adjacency{v, w};
      },
      threads);
}

}  // namespace vorlin

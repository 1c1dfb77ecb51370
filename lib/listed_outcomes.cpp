#include "lib/listed_outcomes.hpp"

#include <algorithm>

#include "search/state.hpp"
#include "search/stop_request.hpp"
#include "tree/tree_path.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

std::vector<std::pair<VertexId, VertexId>> self_pairs(const BuiltTree& tree,
                                                      std::span<const std::uint8_t> flags,
                                                      PairCount most) {
  std::vector<VertexId> ids;
  for (Vertex v = 1; v <= tree.vertex_count(); ++v) {
    if (flags.empty() || flags[static_cast<std::size_t>(v)] != 0) ids.push_back(tree.id_of[v]);
  }
  const std::size_t kept = static_cast<std::size_t>(std::min<PairCount>(most, ids.size()));
  std::partial_sort(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(kept), ids.end());
  std::vector<std::pair<VertexId, VertexId>> selves;
  selves.reserve(kept);
  for (std::size_t i = 0; i < kept; ++i) selves.emplace_back(ids[i], ids[i]);
  return selves;
}

void walk_listed_paths(std::span<Outcome> outcomes) {
  // Ids to dense vertices once for all the pairs: answer_path's scan of
  // every vertex a pair would make a million pairs n million steps.
  std::vector<std::pair<VertexId, Vertex>> dense;
  const auto dense_of = [&dense](VertexId id) {
    return std::lower_bound(dense.begin(), dense.end(), std::pair<VertexId, Vertex>{id, 0})->second;
  };
  for (Outcome& outcome : outcomes) {
    outcome.pair_paths.clear();
    for (const auto& [first, second] : outcome.pairs) {
      // A vertex with itself, a path of no edges, needs no tree: a
      // question of no edges may have searched none.
      if (first == second) {
        outcome.pair_paths.push_back({first});
        continue;
      }
      if (stop_asked()) throw SearchStopped();
      if (dense.empty()) {
        dense.reserve(static_cast<std::size_t>(n));
        for (Vertex v = 1; v <= n; ++v) dense.emplace_back(id_of[v], v);
        std::sort(dense.begin(), dense.end());
      }
      std::vector<Vertex> path = tree_path(g, dense_of(first), dense_of(second));
      for (Vertex& v : path) v = id_of[v];
      outcome.pair_paths.push_back(std::move(path));
    }
  }
}

}  // namespace vorlin::internal::inline VORLIN_SUMS

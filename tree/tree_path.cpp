#include "tree/tree_path.hpp"

#include <algorithm>

namespace vorlin {

std::vector<std::int32_t> tree_path(const AdjacencyLists& g, std::int32_t n, std::int32_t from,
                                    std::int32_t to) {
  // parent[v] is 0 until the walk reaches v; `from` is its own parent, so
  // that it is never entered again.
  std::vector<std::int32_t> parent(static_cast<std::size_t>(n) + 1, 0);
  parent[from] = from;
  // In a tree, the first time the walk meets `to` is over its one path.
  std::vector<std::int32_t> pending{from};
  while (parent[to] == 0 && !pending.empty()) {
    const std::int32_t u = pending.back();
    pending.pop_back();
    for (const auto& [v, w] : g[u]) {
      if (parent[v] != 0) continue;
      parent[v] = u;
      pending.push_back(v);
    }
  }
  std::vector<std::int32_t> path{to};
  for (std::int32_t v = to; v != from; v = parent[v]) path.push_back(parent[v]);
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace vorlin

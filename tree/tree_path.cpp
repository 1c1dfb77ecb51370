#include "tree/tree_path.hpp"

#include <algorithm>

#include "tree/sum_width.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

std::vector<Vertex> tree_path(const LinksView& g, Vertex from, Vertex to) {
  // The path goes up from `from` to the first vertex whose subtree, a run
  // of the numbering, holds `to`, and then down to `to`.
  const auto holds = [&g](Vertex top, Vertex v) {
    return top <= v && static_cast<std::uint32_t>(v) < g.subtree_end(top);
  };
  std::vector<Vertex> path;
  Vertex top = from;
  for (; !holds(top, to); top = g.link(top).parent) path.push_back(top);
  path.push_back(top);
  const std::size_t up = path.size();
  for (Vertex v = to; v != top; v = g.link(v).parent) path.push_back(v);
  std::reverse(path.begin() + static_cast<std::ptrdiff_t>(up), path.end());
  return path;
}

}  // namespace vorlin::internal::VORLIN_SUMS

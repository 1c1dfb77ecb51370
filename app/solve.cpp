/*
 * Runs the search on state shared at namespace scope: solve loads the tree there, and answer_path
 * later reads it back to walk the found pair's path.
 */
#include "app/solve.hpp"

#include "search/state.hpp"
#include "tree/tree_path.hpp"

namespace vorlin {

Outcome solve(Tree tree, std::int32_t required_sum, std::int32_t required_len, bool count,
              int thread_count) {
  if (required_len == 0) {
    if (required_sum != 0) return {{0, 0}, false, 0};
    return {{1, 1}, false, static_cast<std::uint64_t>(tree.vertex_count())};
  }
  // Taken before the move below, which may leave the tree emptied.
  const std::int32_t start = tree.search_start;
  load(std::move(tree), required_sum, required_len, count, thread_count);
  get(start);
  return {ans, true, pairs};
}

std::vector<std::int32_t> answer_path(const Outcome& outcome) {
  const auto [first, second] = outcome.answer;
  if (first == 0) return {};
  // Settled without load, so the shared state does not hold this outcome's tree.
  if (!outcome.searched) return {first};
  // The pair holds input ids; the walk needs their dense indices.
  std::int32_t from = 0;
  std::int32_t to = 0;
  // id_of maps index to id only, so going back takes a linear scan.
  for (std::int32_t v = 1; v <= n; ++v) {
    if (id_of[v] == first) from = v;
    if (id_of[v] == second) to = v;
  }
  std::vector<std::int32_t> path = tree_path(g, n, from, to);
  for (std::int32_t& v : path) v = id_of[v];
  return path;
}

}  // namespace vorlin

#include "reference.hpp"

#include <unordered_map>
#include <vector>

namespace vorlin::test {

std::pair<std::int32_t, std::int32_t> brute_force(const gen::GenTree& tree, std::int32_t NS,
                                                  std::int32_t NL) {
  if (NL == 0) return NS == 0 ? std::pair{1, 1} : std::pair{0, 0};
  std::unordered_map<std::int32_t, std::vector<std::pair<std::int32_t, std::int32_t>>> adj;
  adj[1];
  for (const auto& e : tree.edges) {
    adj[e.u].emplace_back(e.v, e.w);
    adj[e.v].emplace_back(e.u, e.w);
  }
  std::pair<std::int32_t, std::int32_t> best{0, 0};
  struct Step {
    std::int32_t u, parent;
    std::int64_t sum, len;
  };
  for (const auto& [from, unused] : adj) {
    std::vector<Step> todo{{from, 0, 0, 0}};
    while (!todo.empty()) {
      const Step s = todo.back();
      todo.pop_back();
      if (from < s.u && s.sum == NS && s.len == NL) {
        if (best.first == 0 || std::pair{from, s.u} < best) best = {from, s.u};
      }
      for (auto [v, w] : adj[s.u]) {
        if (v != s.parent) todo.push_back({v, s.u, s.sum + w, s.len + 1});
      }
    }
  }
  return best;
}

}  // namespace vorlin::test

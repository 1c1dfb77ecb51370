#include "search/relabel.hpp"

#include <utility>
#include <vector>

#include "search/adjacency.hpp"

namespace vorlin {

bool relabel_preorder(Tree& tree) {
  const std::int32_t n = tree.vertex_count();
  AdjacencyLists lists;
  lists.build(n, tree.edges);
  std::vector<std::int32_t> label(static_cast<std::size_t>(n) + 1, 0);
  std::vector<std::int32_t> old_of(static_cast<std::size_t>(n) + 1, 0);
  {
    // (vertex, next entry); a vertex is labelled when first reached.
    std::vector<std::pair<std::int32_t, std::uint32_t>> stack;
    std::int32_t next_label = 0;
    label[tree.start] = ++next_label;
    old_of[next_label] = tree.start;
    stack.emplace_back(tree.start, lists.begin(tree.start));
    while (!stack.empty()) {
      auto& [u, at] = stack.back();
      if (at == lists.end(u)) {
        stack.pop_back();
        continue;
      }
      const std::int32_t v = lists.entry(at++).first;
      if (label[v] != 0) continue;  // the vertex above, or a cycle
      label[v] = ++next_label;
      old_of[next_label] = v;
      stack.emplace_back(v, lists.begin(v));
    }
    if (next_label != n) return false;
  }
  std::vector<Edge>().swap(tree.edges);
  tree.lists.build_renamed(lists, old_of, label);
  std::vector<std::int32_t> id_of(tree.id_of.size(), 0);
  for (std::int32_t k = 1; k <= n; ++k) id_of[k] = tree.id_of[old_of[k]];
  tree.id_of = std::move(id_of);
  tree.start = 1;
  return true;
}

}  // namespace vorlin

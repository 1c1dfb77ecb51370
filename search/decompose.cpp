/*
 * Sizes the component around an entry vertex, descends to the vertex to split it at, and gathers
 * what the split finds for each question. The descent trusts the sizes make_size leaves in S, so
 * these must be rooted where it starts. get_all reuses them when sized_from already names its
 * entry.
 */
#include "search/decompose.hpp"

#include <cassert>
#include <utility>

#include "search/split_state.hpp"
#include "search/split_tasks.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

VertexCount make_size(Vertex u, Vertex parent) {
  assert(u >= 1 && u <= n && del[u] == 0);
  walk(
      scratch.walk_stack, u, 0, 0, parent,
      [](Vertex v, PathSum, EdgeCount) {
        S[v] = 1;
        return true;
      },
      [](Vertex v, Vertex above) { S[above] += S[v]; });
  return S[u];
}

Vertex find_start(Vertex u, Vertex parent) {
  return find_centroid(ROOT, u, parent, scratch.way_down);
}

Vertex find_centroid(Vertex root, Vertex u, Vertex parent, std::vector<Vertex>& way_down) {
  assert(root >= 1 && root <= n && del[root] == 0 && S[root] >= 1);
  assert(u >= 1 && u <= n && del[u] == 0);
  const VertexCount half = S[root] / 2;
  way_down.clear();
  for (;;) {
    Vertex next = -1;
    for (const auto& [v, w] : g[u]) {
      // Below the vertex returned, each part has fewer than half, rounded down; from the root, 5
      // vertices with a child of 2 still move into it, leaving 3 above.
      if (del[v] == 0 && v != parent && S[v] >= half) {
        next = v;
        break;
      }
    }
    if (next < 0) return u;
    way_down.push_back(u);
    parent = u;
    u = next;
  }
}

std::vector<FoundPairs> get_all(Vertex entry) {
  assert(entry >= 1 && entry <= n && del[entry] == 0);
  if (entry != sized_from) make_size(entry, -1);
  // Entries start at 1, so 0 forces fresh sizes next time.
  sized_from = 0;  // split changes S
  std::vector<FoundPairs> live(found_slots());
  if (counting) {
    split_on_threads<VertexAndCount>(entry, live.data());
  } else {
    split_on_threads<SmallestVertex>(entry, live.data());
  }
  std::vector<FoundPairs> found(question_list.size());
  // Slot k of live belongs to question by_length[k]; this restores the order of question_list.
  for (std::size_t k = 0; k < by_length.size(); ++k) found[by_length[k]] = std::move(live[k]);
  return found;
}

void get(Vertex entry) {
  for (const FoundPairs& found : get_all(entry)) add_found(ans, pairs, found);
}

}  // namespace vorlin::internal::VORLIN_SUMS

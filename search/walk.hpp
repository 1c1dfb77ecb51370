// Iterative depth-first walk over the unremoved part of `g`.
//
// Visits the subtree of `u` (entered from `parent`, which is not visited) in
// the pre-order a recursive walk would take: a vertex first, then each
// neighbour in adjacency-list order. Its frames live on the heap, so the depth
// of a walk is bounded by memory rather than by the process stack; a path of a
// million vertices is walked under the default 8 MiB stack.
//
//   enter(v, sum, len)  — pre-order; sum and len describe the path from
//                         `parent` (as given for `u`) down to v; returns
//                         whether to go on below v;
//   leave(v, above)     — post-order, for every vertex gone below but `u`,
//                         with the vertex it was entered from.
//
// Reads g and del; keeps its frames in `stack` (the calling thread's
// scratch.walk_stack: walks never nest).
//
// Time: linear in the entries of the visited adjacency lists.
#pragma once

#include <cstdint>
#include <vector>

#include "search/state.hpp"

namespace vorlin {

template <class Enter, class Leave>
void walk(std::vector<WalkFrame>& stack, std::int32_t u, std::int64_t sum, std::int32_t len,
          std::int32_t parent, Enter&& enter, Leave&& leave) {
  if (!enter(u, sum, len)) return;
  // A leaf's one neighbour is the vertex it was entered from: nothing to go
  // below, so no frame (most subtrees below the later centroids are one).
  const auto is_leaf_below = [](std::int32_t v, std::int32_t from) {
    return g.end(v) - g.begin(v) == 1 && g.entry(g.begin(v)).neighbour == from;
  };
  if (is_leaf_below(u, parent)) return;
  stack.clear();
  stack.push_back({u, g.begin(u), sum});
  // A frame's parent is the frame below it, and its path length the base
  // length plus its depth, so neither is stored.
  while (!stack.empty()) {
    WalkFrame& top = stack.back();
    const std::int32_t above = stack.size() > 1 ? stack[stack.size() - 2].u : parent;
    const std::uint32_t end = g.end(top.u);
    bool descended = false;
    while (top.next < end) {
      const auto [v, w] = g.entry(top.next++);
      if (del[v] == 0 && v != above) {
        const std::int64_t child_sum = top.sum + w;
        if (!enter(v, child_sum, len + static_cast<std::int32_t>(stack.size()))) continue;
        if (g.end(v) - g.begin(v) == 1) {  // a leaf: its one neighbour is `top`
          leave(v, top.u);
          continue;
        }
        stack.push_back({v, g.begin(v), child_sum});  // may move `top`: not used past here
        descended = true;
        break;
      }
    }
    if (descended) continue;
    const std::int32_t done = top.u;
    stack.pop_back();
    if (!stack.empty()) leave(done, above);
  }
}

}  // namespace vorlin

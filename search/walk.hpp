// Iterative depth-first walk over the unremoved part of `g`.
//
// Visits the subtree of `u` (entered from `parent`, which is not visited) in
// the pre-order a recursive walk would take: a vertex first, then each
// neighbour in adjacency-list order. It keeps its frames on the heap, so the
// depth of a walk is bounded by memory rather than by the process stack; a
// path of a million vertices is walked under the default 8 MiB stack.
//
//   enter(v, sum, len)  — pre-order, with the weight sum and edge count of the
//                         path from `u`'s parent (sum and len given for `u`);
//   leave(v, above)     — post-order, for every visited vertex but `u`, with
//                         the vertex it was entered from.
//
// Time: linear in the entries of the visited adjacency lists.
#pragma once

#include <cstdint>
#include <vector>

#include "search/state.hpp"

namespace vorlin {

struct WalkFrame {
  std::int32_t u;
  std::int32_t parent;
  std::uint32_t next;  // position in g[u] of the next entry to look at
  std::int32_t len;
  std::int64_t sum;
};

// One stack shared by all walks; they never nest, and reusing it keeps its
// capacity from one walk to the next.
inline std::vector<WalkFrame>& walk_stack() {
  static std::vector<WalkFrame> stack;
  return stack;
}

template <class Enter, class Leave>
void walk(std::int32_t u, std::int64_t sum, std::int32_t len, std::int32_t parent, Enter&& enter,
          Leave&& leave) {
  std::vector<WalkFrame>& stack = walk_stack();
  stack.clear();
  enter(u, sum, len);
  stack.push_back({u, parent, 0, len, sum});
  while (!stack.empty()) {
    WalkFrame& top = stack.back();
    const std::vector<Adjacency>& list = g[top.u];
    if (top.next < list.size()) {
      const auto [v, w] = list[top.next++];
      if (del[v] == 0 && v != top.parent) {
        const WalkFrame child{v, top.u, 0, top.len + 1, top.sum + w};
        enter(child.u, child.sum, child.len);
        stack.push_back(child);  // may move `top`: not used past this point
      }
      continue;
    }
    const std::int32_t done = top.u;
    const std::int32_t above = top.parent;
    stack.pop_back();
    if (!stack.empty()) leave(done, above);
  }
}

}  // namespace vorlin

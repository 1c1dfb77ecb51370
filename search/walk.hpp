// Iterative depth-first walk over the unremoved part of `g`.
//
// Visits the subtree of `u` (entered from `parent`, which is not visited) in
// the pre-order a recursive walk would take: a vertex first, then each
// neighbour in g's order, its parent last. Its frames live on the heap, so the depth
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
// Time: linear in the neighbours of the visited vertices.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "search/state.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// What walk_pre_order passes for `leave`: nothing to do after a vertex's
// subtree, which lets the walk drop the frame of a vertex whose neighbours
// are all taken.
struct NoLeave {
  void operator()(Vertex, Vertex) const {}
};

template <class Enter, class Leave>
void walk(std::vector<WalkFrame>& stack, Vertex u, PathSum sum, EdgeCount len, Vertex parent,
          Enter&& enter, Leave&& leave) {
  // With nothing to do on the way back, a vertex whose last child is gone
  // below needs no frame: the child's takes its place, and a long path is
  // walked in one frame instead of one a vertex.
  constexpr bool kPreOrderOnly = std::is_same_v<std::remove_cvref_t<Leave>, NoLeave>;
  if (!enter(u, sum, len)) return;
  // A leaf's one neighbour is the vertex it was entered from: nothing to go
  // below, so no frame (most subtrees below the later centroids are one).
  const auto is_leaf_below = [](Vertex v, Vertex from) {
    if (!g.single_neighbour(v)) return false;
    std::uint32_t at = g.begin(v);
    return g.take(v, at).neighbour == from;
  };
  if (is_leaf_below(u, parent)) return;
  const auto is_below = [](Vertex v, const WalkFrame& frame) {
    return del[v] == 0 && v != frame.above;
  };
  stack.clear();
  stack.push_back({u, g.begin(u), sum, len, parent});
  while (!stack.empty()) {
    WalkFrame& top = stack.back();
    const std::uint32_t end = g.end(top.u);
    bool descended = false;
    while (top.next < end) {
      const auto [v, w] = g.take(top.u, top.next);
      if (!is_below(v, top)) continue;
      const WalkFrame child{v, g.begin(v), top.sum + w, top.len + 1, top.u};
      if (!enter(v, child.sum, child.len)) continue;
      if (g.single_neighbour(v)) {  // a leaf: its one neighbour is `top`
        leave(v, top.u);
        continue;
      }
      descended = true;
      if constexpr (kPreOrderOnly) {
        bool last = true;
        for (std::uint32_t at = top.next; at < end && last;) {
          last = !is_below(g.take(top.u, at).neighbour, top);
        }
        if (last) {
          top = child;
          break;
        }
      }
      stack.push_back(child);  // may move `top`: not used past here
      break;
    }
    if (descended) continue;
    const WalkFrame done = top;
    stack.pop_back();
    if (!stack.empty()) leave(done.u, done.above);
  }
}

// walk, with nothing to do on the way back.
template <class Enter>
void walk_pre_order(std::vector<WalkFrame>& stack, Vertex u, PathSum sum, EdgeCount len,
                    Vertex parent, Enter&& enter) {
  walk(stack, u, sum, len, parent, enter, NoLeave{});
}

// walk_runs' step (below): visits the run of x's children, x at (x_sum,
// x_len), less `skip`'s run (the child x was entered from, else 0 for none).
template <class Enter>
[[gnu::always_inline]] inline void walk_runs_below(std::vector<WalkFrame>& stack, Vertex x,
                                                   PathSum x_sum, EdgeCount x_len, Vertex skip,
                                                   Enter& enter) {
  // The tables' starts and the stack's room are held here: the records
  // written as the walk goes could alias them, which had them read again
  // at every vertex.
  const Link* const links = g.data();
  const std::uint8_t* const removed = del.data();
  // Positions in the numbering are unsigned: the top's run ends at n + 1,
  // past the signed 32-bit numbers for 2^31 - 1 vertices.
  static_assert(sizeof(Vertex) <= sizeof(std::uint32_t), "a vertex is a 32-bit position");
  const std::uint32_t end = links[x].end;
  // A leaf has no run below it (most subtrees below a star's centre and
  // the later centroids are one): no frame.
  if (end == static_cast<std::uint32_t>(x) + 1) return;
  // The frames are written in place, the vector grown only when full: a
  // push a vertex with children.
  if (stack.size() < 16) stack.resize(16);
  WalkFrame* frames = stack.data();
  std::size_t room = stack.size();
  std::size_t top = 0;
  frames[0] = {x, end, x_sum, x_len, 0};
  const auto skipped = static_cast<std::uint32_t>(skip);
  for (std::uint32_t v = static_cast<std::uint32_t>(x) + 1; v < end;) {
    const Link& l = links[v];
    if (removed[v] != 0 || v == skipped) {
      v = l.end;
      continue;
    }
    while (v >= frames[top].next) --top;
    const PathSum v_sum = frames[top].sum + l.weight;
    const EdgeCount v_len = frames[top].len + 1;
    const auto vertex = static_cast<Vertex>(v);
    if (!enter(vertex, v_sum, v_len)) {
      v = l.end;
      continue;
    }
    // A last child's run ends where its parent's does: its frame takes the
    // parent's place, and a path is walked in one frame.
    if (l.end > v + 1 && l.end == frames[top].next) {
      frames[top] = {vertex, l.end, v_sum, v_len, 0};
    } else if (l.end > v + 1) {
      if (++top == room) {
        stack.resize(room * 2);
        frames = stack.data();
        room = stack.size();
      }
      frames[top] = {vertex, l.end, v_sum, v_len, 0};
    }
    ++v;
  }
}

// The same visits as walk_pre_order, made by reading the links in the
// order of the numbering: below a vertex entered from its parent lies the
// run [v, end(v)) of the numbering, less the runs of the removed vertices
// in it (nothing past a removed vertex is reachable), so the walk reads
// the links, `del` and what `enter` reads of each vertex from one end of
// the run to the other instead of following each vertex's children. A
// vertex entered from one of its children is visited with the runs of its
// other children, then its own parent, if not removed, the same way. So
// the order differs from walk_pre_order's (a vertex's parent comes after
// its children), but each vertex still comes after the one it is entered
// from, and the depths still grow one at a time.
//
// Its frames in `stack` are the visited vertices above the one at hand
// that have children, each with the end of its run: the top one whose run
// holds the next vertex is that vertex's parent. The stack's size is its
// room, not its depth.
template <class Enter>
[[gnu::always_inline]] inline void walk_runs(std::vector<WalkFrame>& stack, Vertex u, PathSum sum,
                                             EdgeCount len, Vertex from, Enter&& enter) {
  const Vertex skip = g.link(u).parent == from ? 0 : from;
  if (!enter(u, sum, len)) return;
  walk_runs_below(stack, u, sum, len, skip, enter);
  if (skip == 0) return;
  // Entered from below: on up the way to the top of the component.
  for (;;) {
    const Link& l = g.link(u);
    if (l.parent == 0 || del[l.parent] != 0) return;
    sum += l.weight;
    ++len;
    const Vertex child = u;
    u = l.parent;
    if (!enter(u, sum, len)) return;
    walk_runs_below(stack, u, sum, len, child, enter);
  }
}

}  // namespace vorlin::internal::VORLIN_SUMS

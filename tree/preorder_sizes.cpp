#include "tree/preorder_sizes.hpp"

#include <atomic>
#include <cassert>

#include "util/team.hpp"

namespace vorlin {
namespace {

// How far ahead the pass over the entries asks for the slot of the child it
// will write: for all but first children, a cache miss of its own.
constexpr std::size_t kAhead = 16;

// While being worked out, a slot holds either the size or, negated, the
// vertex whose subtree ends where this one's does (a last child's parent,
// or a vertex further up the same chain): always below it.
//
// v's size once its subtree ends where t's does, t's slot holding `at_t`:
// the size, or the same link further up.
std::int32_t linked(std::size_t v, std::size_t t, std::int32_t at_t) {
  if (at_t < 0) return at_t;
  // t's subtree ends at t + size, at most count + 1: wide before v comes off.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(t) + at_t -
                                   static_cast<std::int64_t>(v));
}

}  // namespace

std::vector<std::int32_t> preorder_sizes(const AdjacencyLists& lists, std::size_t count,
                                         int threads, bool parallel) {
  std::vector<std::int32_t> size(count + 1, 0);
  if (count == 0) return size;
  size[1] = static_cast<std::int32_t>(count);
  const std::size_t entries = lists.end(static_cast<std::int32_t>(count));

  // Each vertex but the start is one vertex's child once: each slot is
  // written by the one thread that meets its parent's entry for it. The
  // entries are shared, not the vertices, so that a star's one list is too.
#pragma omp parallel num_threads(threads) if (parallel)
  {
    const auto [first, last] = my_share(entries);
    if (first < last) {
      // The vertex whose list holds `first`: the last one starting at or
      // before it.
      std::size_t lo = 1;
      std::size_t hi = count;
      while (lo < hi) {
        const std::size_t mid = lo + (hi - lo + 1) / 2;
        if (lists.begin(static_cast<std::int32_t>(mid)) <= first) {
          lo = mid;
        } else {
          hi = mid - 1;
        }
      }
      auto x = static_cast<std::int32_t>(lo);
      for (std::size_t at = first; at < last; ++at) {
        while (lists.end(x) <= at) ++x;
        if (at + kAhead < last) __builtin_prefetch(&size[lists.entry(at + kAhead).neighbour], 1);
        const std::int32_t c = lists.entry(at).neighbour;
        if (c < x) continue;  // x's parent
        // The next child, past the parent's entry if that lies between.
        std::size_t next = at + 1;
        const std::size_t stop = lists.end(x);
        if (next < stop && lists.entry(next).neighbour < x) ++next;
        assert(next == stop || lists.entry(next).neighbour > c);
        size[c] = next < stop ? lists.entry(next).neighbour - c : -x;
      }
    }
  }

  // Links are followed in runs of vertices: first within each run, in
  // increasing order, so that every link left points below the run; then
  // across runs, each step into an earlier run, whose slots the threads
  // there are filling at the same time (a size or a link, either leads to
  // the same size).
#pragma omp parallel num_threads(threads) if (parallel)
  {
    const auto [a0, b0] = my_share(count);
    const std::size_t a = a0 + 1;
    const std::size_t b = b0 + 1;
    for (std::size_t v = a; v < b; ++v) {
      const std::int32_t s = size[v];
      if (s >= 0) continue;
      const auto t = static_cast<std::size_t>(-static_cast<std::int64_t>(s));
      if (t >= a) size[v] = linked(v, t, size[t]);
    }
#pragma omp barrier
    // A run's links below it all point at ancestors of its first vertex:
    // few, and met again and again (every vertex of a path's run shares one).
    std::size_t last_target = 0;
    std::int64_t last_end = 0;
    for (std::size_t v = a; v < b; ++v) {
      const std::int32_t s = size[v];
      if (s >= 0) continue;
      const auto target = static_cast<std::size_t>(-static_cast<std::int64_t>(s));
      if (target != last_target) {
        std::size_t t = target;
        for (;;) {
          const std::int32_t at_t = std::atomic_ref<std::int32_t>(size[t]).load(std::memory_order_relaxed);
          if (at_t > 0) {
            last_end = static_cast<std::int64_t>(t) + at_t;
            break;
          }
          t = static_cast<std::size_t>(-static_cast<std::int64_t>(at_t));
        }
        last_target = target;
      }
      std::atomic_ref<std::int32_t>(size[v]).store(
          static_cast<std::int32_t>(last_end - static_cast<std::int64_t>(v)),
          std::memory_order_relaxed);
    }
  }
  return size;
}

}  // namespace vorlin

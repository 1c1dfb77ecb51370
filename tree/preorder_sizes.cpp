#include "tree/preorder_sizes.hpp"

#include <atomic>
#include <cassert>

#include "util/team.hpp"

namespace vorlin {
namespace {

// How far ahead the pass over the entries asks for the slot of the child it
// will write: for all but first children, a cache miss of its own.
constexpr std::size_t kAhead = 16;

// While being worked out, a slot holds the size; or, negated, a vertex below
// it whose subtree ends where its own does (a last child's parent, or one
// further up the same chain); or 0 while its parent's entry is still to be
// met. Threads read and write one another's slots as they go: relaxed
// atomics, which cost no more than plain moves here. Any of the three leads
// to the same size.
std::int32_t load(std::vector<std::int32_t>& size, std::size_t v) {
  return std::atomic_ref<std::int32_t>(size[v]).load(std::memory_order_relaxed);
}
void store(std::vector<std::int32_t>& size, std::size_t v, std::int32_t value) {
  std::atomic_ref<std::int32_t>(size[v]).store(value, std::memory_order_relaxed);
}

// The size of `v`, whose subtree ends just before `end` (a vertex plus its
// size: at most count + 1, wide before v comes off).
std::int32_t size_to(std::size_t v, std::int64_t end) {
  return static_cast<std::int32_t>(end - static_cast<std::int64_t>(v));
}

}  // namespace

std::vector<std::int32_t> preorder_sizes(const AdjacencyLists& lists, std::size_t count,
                                         int threads, bool parallel) {
  std::vector<std::int32_t> size(count + 1, 0);
  if (count == 0) return size;
  size[1] = static_cast<std::int32_t>(count);
  const std::size_t entries = lists.end(static_cast<std::int32_t>(count));

#pragma omp parallel num_threads(threads) if (parallel)
  {
    // Each vertex but the start is one vertex's child once: each slot is
    // written by the one thread that meets its parent's entry for it. The
    // entries are shared, not the vertices, so that a star's one list is
    // too. A thread meets the vertices of its run in increasing order, each
    // after its parent: where the parent lies in the run, the vertex's size
    // is known by the time its own list is read, and so is its last child's.
    {
      const auto [first, last] = my_share(entries);
      if (first < last) {
        std::int32_t x = lists.vertex_at(first);
        std::int32_t at_x = load(size, static_cast<std::size_t>(x));
        for (std::size_t at = first; at < last; ++at) {
          while (lists.end(x) <= at) at_x = load(size, static_cast<std::size_t>(++x));
          if (at + kAhead < last) __builtin_prefetch(&size[lists.entry(at + kAhead).neighbour], 1);
          const std::int32_t c = lists.entry(at).neighbour;
          if (c < x) continue;  // x's parent
          // The next child, past the parent's entry if that lies between.
          std::size_t next = at + 1;
          const std::size_t stop = lists.end(x);
          if (next < stop && lists.entry(next).neighbour < x) ++next;
          assert(next == stop || lists.entry(next).neighbour > c);
          std::int32_t value = 0;
          if (next < stop) {
            value = lists.entry(next).neighbour - c;
          } else if (at_x > 0) {
            value = size_to(static_cast<std::size_t>(c), std::int64_t{x} + at_x);
          } else {
            value = at_x < 0 ? at_x : -x;  // ends where x's subtree does
          }
          store(size, static_cast<std::size_t>(c), value);
        }
      }
    }
#pragma omp barrier
    // Every link left points at a vertex whose parent lay in an earlier run,
    // and from there on each step leads into an earlier run still, where
    // the threads are turning links into sizes at the same time.
    const auto [a0, b0] = my_share(count);
    std::size_t last_target = 0;
    std::int64_t last_end = 0;
    for (std::size_t v = a0 + 1; v < b0 + 1; ++v) {
      const std::int32_t s = size[v];
      if (s > 0) continue;
      assert(s < 0);  // each vertex but the start is a child once
      const auto target = static_cast<std::size_t>(-static_cast<std::int64_t>(s));
      if (target != last_target) {
        std::size_t t = target;
        for (std::int32_t at_t = load(size, t); at_t <= 0; at_t = load(size, t)) {
          t = static_cast<std::size_t>(-static_cast<std::int64_t>(at_t));
        }
        last_end = static_cast<std::int64_t>(t) + load(size, t);
        last_target = target;
      }
      store(size, v, size_to(v, last_end));
    }
  }
  return size;
}

}  // namespace vorlin

#include "lib/tree_heap.hpp"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "lib/heap_warmup.hpp"

namespace vorlin::internal {
namespace {

// What a tree's tables take an edge, as vorlin::prepare_heap gives it.
constexpr std::size_t kHeapPerEdge = 128;
// The bytes of "u v w\n" a line of a large random tree's text takes.
constexpr std::uintmax_t kTextPerEdge = 19;

bool allowed() {
  static const bool allowed = [] {
    const char* const value = std::getenv("VORLIN_PREPARE_HEAP");
    return value == nullptr || std::strcmp(value, "0") != 0;
  }();
  return allowed;
}

// As main sets them (app/main.cpp), for the same reasons.
void keep_freed_memory() {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_ARENA_MAX, 1);
}

}  // namespace

void set_up_heap(std::size_t bytes) {
  keep_freed_memory();
  warm_heap(bytes);
}

void set_up_marked_heap_for_edges(std::size_t edges) {
  if (edges < kLargeTreeEdges || !allowed()) return;
  // warm_heap marks at most 1 GiB: a larger count only must not wrap.
  set_up_heap(std::min<std::size_t>(edges, std::size_t{1} << 30) * kHeapPerEdge);
}

void set_up_heap_for_edges(std::size_t edges, int threads) {
  if (threads <= 1) {
    set_up_marked_heap_for_edges(edges);
  } else if (edges >= kLargeTreeEdges && allowed()) {
    keep_freed_memory();
  }
}

std::size_t edges_in_text(std::uintmax_t bytes) {
  return static_cast<std::size_t>(std::min<std::uintmax_t>(bytes / kTextPerEdge, 1 << 30));
}

void set_up_heap_for_file(std::uintmax_t bytes, int threads) {
  set_up_heap_for_edges(edges_in_text(bytes), threads);
}

}  // namespace vorlin::internal

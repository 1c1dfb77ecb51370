// The heap a large tree is built and searched in. A tree of 10^7 edges from
// memory makes and frees hundreds of megabytes of tables; with malloc's
// defaults each is mapped fresh and handed back when freed, so that its
// build paid the kernel's clearing of every page again (bench/HISTORY.md,
// "The library's heap by default"). Before a large tree is built, malloc is
// therefore set to keep freed memory, as the program sets it for itself
// (app/main.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorlin::internal {

// Trees from this many edges get the heap set up; below, their tables are
// too small for it to pay, and the process's heap is left as it is.
inline constexpr std::size_t kLargeTreeEdges = std::size_t{1} << 16;

// The program's heap policy, vorlin::prepare_heap: malloc keeps freed
// memory (no trimming, nothing below 1 GiB mapped on its own, one arena),
// and the next `bytes` of heap are marked for huge pages
// (lib/heap_warmup.hpp). Process-wide and lasting.
void set_up_heap(std::size_t bytes);

// For a tree of `edges` edges built on `threads` threads, when it has
// kLargeTreeEdges or more and the environment did not hold
// VORLIN_PREPARE_HEAP=0 when first asked: malloc's part of set_up_heap,
// and on one thread the marking too, for about 128 bytes an edge. On 15
// threads the marking made the build of 10^7 edges slower, not faster, and
// its time bimodal (the threads' first touches of huge pages on this
// virtual machine); on one thread it took a sixth off the build.
void set_up_heap_for_edges(std::size_t edges, int threads);

// The same for the tree of a file of `bytes` bytes, taking as many edges as
// lines of a large tree's text ("u v w\n") it can hold.
void set_up_heap_for_file(std::uintmax_t bytes, int threads);

// set_up_heap for a tree of `edges` edges, the marking too on any number of
// threads, when it is large and allowed as above: for a caller that copies
// the edges first (the Python module), so that the copies lie in the marked
// heap too.
void set_up_marked_heap_for_edges(std::size_t edges);

// The edges a large tree's text of `bytes` bytes holds, a line of "u v w\n"
// each.
std::size_t edges_in_text(std::uintmax_t bytes);

}  // namespace vorlin::internal

// Readies heap memory that the run is about to use for huge pages.
//
// On the virtual machines this program runs on, the first touch of each 4 KiB
// page is slow enough to be a large share of a small run (bench/HISTORY.md,
// "Heap and huge pages"). Marked for transparent huge pages, the heap is faulted in
// 2 MiB at a time instead, one fault where there were 512. Nothing is touched
// here: memory is taken only as the run uses it. The mark stays on the heap's
// pages when the block is freed, provided malloc keeps freed memory rather
// than returning it to the kernel (main's mallopt settings, or
// vorlin::prepare_heap's), so the tables made next are carved from marked
// pages. The caller decides how much, and when.
#pragma once

#include <cstddef>

namespace vorlin::internal {

// Best effort: does nothing when the heap cannot grow by `bytes` or the
// kernel says no.
void warm_heap(std::size_t bytes);

}  // namespace vorlin::internal

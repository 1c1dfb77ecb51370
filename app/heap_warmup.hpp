// Pre-faults heap memory that the run is about to use, backed by huge pages
// where the kernel allows.
//
// On the virtual machines this program runs on, the first touch of each 4 KiB
// page costs microseconds, which for a tree of 100,000 vertices added up to a
// third of the run. One huge page is faulted in at once instead of 512 small
// ones, and a block freed back to malloc (which main keeps from returning
// memory to the kernel) is then handed out again without new faults. The
// reader calls it once it knows how large the input is.
#pragma once

#include <cstddef>

namespace vorlin {

// Best effort: does nothing when memory is short or the kernel says no.
void warm_heap(std::size_t bytes);

}  // namespace vorlin

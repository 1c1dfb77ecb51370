// How many threads the process can have: one per processor it may run on
// unless told a number, and, found before the OpenMP runtime starts any,
// how many it can create. libgomp ends the process with its own message
// when it cannot create a thread of a team, so a run under a limit on
// address space or threads (ulimit -v, ulimit -d, ulimit -u) is cut to the
// threads that can be had, down to one, before the first team is asked for.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorlin::internal {

// The processors the process may run on: its affinity, which taskset or a
// container may narrow; at least 1, and 1 when the kernel does not say.
int usable_processors();

// `requested` threads, or for 0 (and less) one per usable processor: the
// rule of the program's -j and of the library's threads.
int threads_for(int requested);

// Bytes of `text`, an OMP_STACKSIZE value ("512K", "4 M", "65536B"; kilobytes
// when it has no unit, as OpenMP has it), or 0 when it is not one.
std::size_t stack_bytes_of(std::string_view text);

// Whether the process runs under a limit on its address space, its data or
// its user's processes that thread creation can meet.
bool under_thread_limits();

// Up to `wanted` - 1 threads of `stack_bytes` of stack (0: the system's
// default) created and held at once, then let go: one more than the number
// created, the calling thread included. At least 1. Under a limit on the
// address space or the data, no more than an eighth of it goes to stacks.
int threads_to_be_had(int wanted, std::size_t stack_bytes);

}  // namespace vorlin::internal

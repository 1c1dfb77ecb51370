// Reads a large regular file's header and edges on several threads, for the
// input nearly every file is: plain 32-bit numbers, n >= 1, vertex ids of at
// least 1, no edge from a vertex to itself, all n - 1 edges present, and no
// more than n vertices named. Ids from 1 to n serve as dense indices as they
// are; when any lies past n, the team numbers them (parallel_ids.hpp), not
// always as the sequential reader would, but to the same tree. Anything else, among the tokens the
// edges need, makes it give up, and the caller reads the file again from the start one token at a
// time (read_input.cpp), which names the first fault as it always has: the messages are the
// sequential reader's by construction.
//
// The file is read with pread(2) in windows of a few slices per thread, the
// threads reading the slices, each window while the one before is parsed;
// memory beyond the edges' tables is two windows.
// The first windows are smaller (slices of a 32nd, doubling), so that a
// fault early in a huge file is given up on after reading little. The thread
// that reads a slice counts its tokens and line breaks as it comes in; the
// window is cut at white space into a range for each slice, whose counts
// follow from the slices', and once prefix sums give each range its first
// token and line, the threads parse its tokens straight into their places
// among the edges, and read the next window in between. Two passes over the
// bytes, on all threads at once: the copy from the system with the count,
// and the parse.
//
// Tested against the sequential reader on many small inputs, with slices of
// a few bytes so that every boundary and every fault is met
// (tests/read/parallel_read_test.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "read/read_input.hpp"

namespace vorlin::internal {

// The edges of `fd`, a regular file, from `offset` on, read on `threads`
// threads in windows of slices of `slice` bytes (read_input_fd gives it
// tuning.read_slice); nullopt when the input is not the common case above,
// or a read fails. `progress` is told after each window.
// Leaves the file's offset alone.
std::optional<EdgeList> read_edges_parallel(int fd, std::uint64_t offset, int threads,
                                            std::size_t slice, const ReadProgress& progress = {});

}  // namespace vorlin::internal

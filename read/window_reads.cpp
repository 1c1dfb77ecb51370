/*
 * Fills a window in three steps that must keep their order: prepare sets its place and clears its
 * counts, read_slice fills one slice and its own elements of the vectors, and finish_window joins
 * the results once all slices are read.
 */
#include "read/window_reads.hpp"

#include <algorithm>
#include <cstring>

#include "read/count_tokens.hpp"
#include "read/plain_numbers.hpp"
#include "util/file_descriptor.hpp"

namespace vorlin::internal {

void read_slice(int fd, WindowRead& read, std::size_t r) {
  char* const at = read.buffer + r * read.slice;
  const std::int64_t bytes = read_fully_at(fd, at, read.slice, read.offset + r * read.slice);
  read.got[r] = bytes;
  if (bytes > 0) count_range(at, at + bytes, read.tokens[r], read.newlines[r]);
}

bool finish_window(WindowRead& read) {
  read.valid = 0;
  // Stays false when the file ends exactly at the window's end, as all slices are then full; a
  // window read from there gets 0 bytes and sets it.
  read.at_end = false;
  for (const std::int64_t bytes : read.got) {
    if (bytes < 0) return false;
    read.valid += static_cast<std::size_t>(bytes);
    // A slice that ends early ends the file; what later ones hold (should
    // the file have grown meanwhile) is not taken.
    if (static_cast<std::size_t>(bytes) < read.slice) {
      read.at_end = true;
      break;
    }
  }
  std::memset(read.buffer + read.valid, 0, 1 + plain::kReadAhead);
  return true;
}

void WindowBuffers::prepare(WindowRead& read, std::uint64_t offset, std::size_t slice) {
  const std::size_t size = slice * ranges_;
  if (capacity_ < size) {
    // Freed first, so that the old and new blocks are not held at once. Both buffers move, and the
    // bytes of either window are lost.
    buffers_.reset();
    capacity_ = std::max(size, largest_ * ranges_);
    const std::size_t each = capacity_ + 1 + plain::kReadAhead;
    buffers_.reset(new char[2 * each]);
    reads_[0].buffer = buffers_.get();
    reads_[1].buffer = buffers_.get() + each;
  }
  read.offset = offset;
  read.slice = slice;
  read.got.assign(ranges_, 0);
  // read_slice writes no counts for a slice that got no bytes, so these zeros must stand.
  read.tokens.assign(ranges_, 0);
  read.newlines.assign(ranges_, 0);
}

}  // namespace vorlin::internal

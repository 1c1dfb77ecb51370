// The windows the threaded reader reads a file in: a slice of bytes for
// each of its ranges, read by the thread that takes the slice, which counts
// its tokens and line breaks while they are in its cache; and the two
// buffers that hold the window being parsed and the next, read meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vorlin::internal {

// A window's bytes as read, a slice for each range, into a buffer of its
// own, with each slice's tokens and line breaks as the thread that read it
// counted them: a token at a slice's first byte counted as starting there.
struct WindowRead {
  char* buffer = nullptr;    // in WindowBuffers
  std::uint64_t offset = 0;  // of its first byte in the file
  std::size_t slice = 0;
  std::vector<std::int64_t> got;  // bytes read for each slice, or -1
  std::vector<std::int64_t> tokens;
  std::vector<long> newlines;
  std::size_t valid = 0;  // bytes of the window, once finished
  bool at_end = false;    // the file ends within it
};

// Reads slice `r` of `read`'s window from `fd` and counts its tokens and
// line breaks, while its bytes are in the cache of the thread that read
// them: a pass of its own read the whole window back from memory.
void read_slice(int fd, WindowRead& read, std::size_t r);

// Takes the slices of `read` up to the first that ended early, and ends
// them with a NUL and plain::kReadAhead more bytes; false when a read
// failed.
bool finish_window(WindowRead& read);

// The two windows, of `ranges` slices each, and their buffers. The two
// buffers are one block, made at the first window with room for the largest
// windows, of slices of `largest`: the pages are touched only as windows are
// read into them, and the smaller first windows then use the same ones.
// Made apart, the second lay past the edges' room, and the room's next
// reservation past both, which a limit on address space refused; as one
// block they lie in the heap as the one buffer of a window twice their size
// did. Only a window with no white space asks for more (the one being read,
// while the other's window is parsed already), and the block is then made
// again.
class WindowBuffers {
 public:
  WindowBuffers(std::size_t ranges, std::size_t largest) : ranges_(ranges), largest_(largest) {}

  WindowRead& operator[](int k) { return reads_[k]; }

  // Readies `read`, one of the two, for the window of a `slice` for each
  // range from `offset` on.
  void prepare(WindowRead& read, std::uint64_t offset, std::size_t slice);

 private:
  const std::size_t ranges_;
  const std::size_t largest_;
  std::unique_ptr<char[]> buffers_;
  std::size_t capacity_ = 0;  // of each buffer, besides the NUL and the bytes after it
  WindowRead reads_[2];
};

}  // namespace vorlin::internal

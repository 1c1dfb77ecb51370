// A file descriptor closed on the way out, and the read and write loops
// that take what the system gives until it is all there: reads and writes
// may stop short, or be interrupted by a signal before they start.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorlin::internal {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();
  int get() const { return fd_; }
  // Hands the descriptor over, to be closed by the caller (whose close may
  // fail, and should be reported).
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// One read(2) of up to `capacity` bytes, again while a signal interrupts it:
// what the stream has, 0 at its end, -1 with errno set on an error.
ssize_t read_some(int fd, char* to, std::size_t capacity);

// Fills `to` with the `length` bytes at `offset` (pread(2), which leaves the
// file's offset alone): how many there were, fewer only at the end of the
// file, or -1 with errno set when a read fails.
std::int64_t read_fully_at(int fd, char* to, std::size_t length, std::uint64_t offset);

// Writes all of `text`: 0, or the errno of the write that failed (EIO for
// one that wrote nothing).
int write_fully(int fd, std::string_view text);

}  // namespace vorlin::internal

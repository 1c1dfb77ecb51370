// The fuzzers' input as a file in memory for the threaded readers, which
// read with pread(2), and the team and slices to read it with, both varying
// with the input.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace vorlin::fuzz {

struct MemoryFile {
  MemoryFile(const std::uint8_t* data, std::size_t size)
      : fd(memfd_create("vorlin.in", MFD_CLOEXEC)),
        threads(1 + static_cast<int>(size % 3)),
        slice(1 + size % 7) {
    if (fd < 0) std::abort();
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  }
  ~MemoryFile() { close(fd); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  const int fd;
  const int threads;
  const std::size_t slice;
};

}  // namespace vorlin::fuzz

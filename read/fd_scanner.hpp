// A TokenScanner over an open file or stream, read from its offset as
// `name`: a read error fails with the system's reason. The small files the
// command line names (questions, ends) are read through one.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string>

#include "read/token_scanner.hpp"
#include "util/failure.hpp"
#include "util/file_descriptor.hpp"

namespace vorlin::internal {

inline TokenScanner fd_scanner(int fd, const std::string& name) {
  return TokenScanner([fd, name](char* buffer, std::size_t capacity) {
    const ssize_t got = read_some(fd, buffer, capacity);
    if (got < 0) fail_system(name, errno);
    return static_cast<std::size_t>(got);
  });
}

}  // namespace vorlin::internal

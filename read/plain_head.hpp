// The header "n NS NL" of a file the threaded reader takes, read straight
// from the file: three plain numbers within its first 64 KiB, or nothing,
// and the sequential reader then names whatever fault they hold.
#pragma once

#include <cstdint>
#include <optional>

namespace vorlin::internal {

struct PlainHead {
  std::int64_t values[3];  // n and NL of 32 bits, NS of 64
  long line;               // of the last of them
  std::uint64_t end;       // bytes from the offset to just past the last
  std::uint64_t read;      // bytes read for them
};

// The three numbers of the header of `fd` from `offset` on, read one by one
// from the first 64 KiB; nullopt when they are not three plain numbers
// there, or the read fails.
std::optional<PlainHead> read_plain_head(int fd, std::uint64_t offset);

}  // namespace vorlin::internal

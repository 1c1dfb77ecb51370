/*
 * Wraps read, pread and write so that callers never see EINTR; the two full loops also hide short
 * transfers by asking again for the rest.
 */
#include "util/file_descriptor.hpp"

#include <unistd.h>

#include <cerrno>

namespace vorlin::internal {
namespace {

// `call()` again for as long as a signal interrupts it before it moves a
// byte.
template <class Call>
ssize_t uninterrupted(Call call) {
  for (;;) {
    const ssize_t done = call();
    if (done < 0 && errno == EINTR) continue;
    return done;
  }
}

}  // namespace

FileDescriptor::~FileDescriptor() {
  // After release() fd_ is -1, and the new owner's descriptor stays open.
  if (fd_ >= 0) ::close(fd_);
}

ssize_t read_some(int fd, char* to, std::size_t capacity) {
  return uninterrupted([&] { return ::read(fd, to, capacity); });
}

std::int64_t read_fully_at(int fd, char* to, std::size_t length, std::uint64_t offset) {
  std::size_t got = 0;
  while (got < length) {
    // Buffer and offset advance together: of 100 bytes wanted at 1000, 60 read leave 40 to ask for
    // at 1060.
    const ssize_t n = uninterrupted(
        [&] { return ::pread(fd, to + got, length - got, static_cast<off_t>(offset + got)); });
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(got);
}

int write_fully(int fd, std::string_view text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t wrote =
        uninterrupted([&] { return ::write(fd, text.data() + done, text.size() - done); });
    // A write of 0 bytes sets no errno and could repeat forever, so it ends the loop as EIO.
    if (wrote <= 0) return wrote < 0 ? errno : EIO;
    done += static_cast<std::size_t>(wrote);
  }
  return 0;
}

}  // namespace vorlin::internal

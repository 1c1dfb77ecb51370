#include "read/plain_id_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "read/plain_ids.hpp"
#include "read/white_space.hpp"
#include "tree/fill_vector.hpp"
#include "util/failure.hpp"
#include "util/file_descriptor.hpp"

namespace vorlin::internal {
namespace {

// A thread's chunk, in its core's cache beside its bits.
constexpr std::size_t kChunk = std::size_t{1} << 16;
// A chunk and the start of the token cut at the end of the one before.
constexpr std::size_t kRoom = kChunk + kPlainIdDigits;
// Bytes looked at to move a share's start past the token it falls in:
// more than any plain id.
constexpr std::size_t kProbe = 32;

// The bytes of a file from `offset`, `length` of them, in shares that
// start at its start or after white space, so that no token is cut.
struct Shares {
  int fd;
  std::uint64_t offset;
  std::vector<std::uint64_t> start;  // then the length
};

// Moves each share's start on to the first byte after white space: false
// when a token is longer than any plain id, or the file ends sooner than
// it did.
bool align_starts(Shares& shares, const std::string& name) {
  const std::uint64_t length = shares.start.back();
  for (std::size_t k = 1; k + 1 < shares.start.size(); ++k) {
    const std::uint64_t at = std::max<std::uint64_t>(shares.start[k], shares.start[k - 1]);
    if (at == 0 || at >= length) {
      shares.start[k] = std::min(at, length);
      continue;
    }
    char probe[kProbe];
    const std::uint64_t want = std::min<std::uint64_t>(kProbe, length - (at - 1));
    const std::int64_t got = read_fully_at(shares.fd, probe, want, shares.offset + at - 1);
    if (got < 0) fail_system(name, errno);
    const auto had = static_cast<std::size_t>(got);
    const std::size_t space =
        static_cast<std::size_t>(std::find_if(probe, probe + had, is_space_fast) - probe);
    if (space < had) {
      shares.start[k] = at + space;
    } else if (at - 1 + had == length) {
      shares.start[k] = length;
    } else {
      return false;
    }
  }
  return true;
}

// Calls take(id) for each id of share k, read a chunk at a time into
// `room`, and returns true; false at a token that is no plain id, or when
// the file ends sooner than it did, with the errno of a read that failed
// in `error`.
template <class Take>
bool read_share(const Shares& shares, std::size_t k, char* room, int& error, Take&& take) {
  const std::uint64_t to = shares.start[k + 1];
  std::size_t carried = 0;
  for (std::uint64_t at = shares.start[k]; at < to;) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, to - at));
    const std::int64_t got = read_fully_at(shares.fd, room + carried, want, shares.offset + at);
    if (got < 0) error = errno;
    if (got != static_cast<std::int64_t>(want)) return false;
    at += want;
    const std::size_t filled = carried + want;
    // The chunk's last token may go on in the next, but for the share's.
    std::size_t cut = filled;
    while (at < to && cut > 0 && filled - cut <= kPlainIdDigits && !is_space_fast(room[cut - 1])) {
      --cut;
    }
    if (!read_plain_stretch(room, room + cut, take)) return false;
    carried = filled - cut;
    if (carried > kPlainIdDigits) return false;
    std::memmove(room, room + cut, carried);
  }
  return true;
}

}  // namespace

bool read_plain_id_file(int fd, const std::string& name, int threads, EndSet& ends) {
  struct stat status {};
  const off_t offset = ::lseek(fd, 0, SEEK_CUR);
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || offset < 0 ||
      status.st_size < offset) {
    return false;
  }
  const auto length = static_cast<std::uint64_t>(status.st_size - offset);
  const std::size_t parts =
      length < kTeamIdBytes ? 1 : static_cast<std::size_t>(std::max(threads, 1));
  Shares shares{fd, static_cast<std::uint64_t>(offset), std::vector<std::uint64_t>(parts + 1)};
  for (std::size_t k = 0; k <= parts; ++k) shares.start[k] = length * k / parts;
  if (!align_starts(shares, name)) return false;
  FillVector<char> rooms(parts * kRoom);  // each part's first touched by its thread
  std::vector<int> errors(parts, 0);
  const bool read = read_plain_parts(
      parts, threads, static_cast<std::size_t>(length),
      [&shares, &rooms, &errors](std::size_t k, auto&& take) {
        return read_share(shares, k, rooms.data() + k * kRoom, errors[k], take);
      },
      ends);
  for (const int error : errors) {
    if (error != 0) fail_system(name, error);
  }
  return read;
}

}  // namespace vorlin::internal

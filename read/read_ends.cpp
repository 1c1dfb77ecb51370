#include "read/read_ends.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string_view>

#include "read/plain_id_file.hpp"
#include "read/plain_ids.hpp"
#include "read/read_input.hpp"
#include "tree/fill_vector.hpp"
#include "util/failure.hpp"
#include "util/file_descriptor.hpp"

namespace vorlin::internal {

using Status = TokenScanner::Number::Status;

namespace {

// The ends of `bytes` as the scanner reads them: the names with their lines,
// or ids, each of at least 1.
void read_ends(std::string_view bytes, const std::string& name, bool names, int threads,
               ListedEnds& ends) {
  TokenScanner scanner = TokenScanner::over_text(bytes);
  std::vector<VertexId> ids;
  for (;;) {
    const TokenScanner::Number token = names ? scanner.next_word() : scanner.next_int32();
    if (token.status == Status::end) break;
    if (token.status != Status::ok) {
      fail_number(name, token, names ? "a vertex name" : "a vertex id");
    }
    if (names) {
      ends.names.emplace_back(token.text);
      ends.lines.push_back(token.line);
    } else if (token.value < 1) {
      fail_at(name, token.line, unknown_end_text(static_cast<VertexId>(token.value)));
    } else {
      ids.push_back(static_cast<VertexId>(token.value));
    }
  }
  if (!names) set_listed_ends(ends.set, ids, threads);
}

// The rest of a stream from where it stands.
FillVector<char> read_stream(int fd, const std::string& name) {
  FillVector<char> bytes(std::size_t{1} << 16);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(2 * bytes.size());
    const ssize_t got = read_some(fd, bytes.data() + used, bytes.size() - used);
    if (got < 0) fail_system(name, errno);
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  bytes.resize(used);
  return bytes;
}

// The rest of `fd` from its offset. A regular file is read on `threads`
// threads, each its share of the bytes (pread(2)) into memory that it
// touches first; one that changed size meanwhile, read as a stream.
FillVector<char> read_whole(int fd, const std::string& name, int threads) {
  struct stat status {};
  const off_t offset = ::lseek(fd, 0, SEEK_CUR);
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || offset < 0 ||
      status.st_size < offset) {
    return read_stream(fd, name);
  }
  const auto length = static_cast<std::size_t>(status.st_size - offset);
  const int parts = length < (std::size_t{1} << 20) ? 1 : std::max(threads, 1);
  FillVector<char> bytes(length);
  bool whole = true;
  int error = 0;
#pragma omp parallel for num_threads(parts) schedule(static, 1) reduction(&& : whole) \
    reduction(max : error)
  for (int k = 0; k < parts; ++k) {
    const std::size_t from = length * static_cast<std::size_t>(k) / static_cast<std::size_t>(parts);
    const std::size_t to =
        length * static_cast<std::size_t>(k + 1) / static_cast<std::size_t>(parts);
    const std::int64_t got = read_fully_at(fd, bytes.data() + from, to - from,
                                           static_cast<std::uint64_t>(offset) + from);
    if (got < 0) error = std::max(error, errno);
    whole = whole && got == static_cast<std::int64_t>(to - from);
  }
  if (error != 0) fail_system(name, error);
  if (whole) return bytes;
  FillVector<char>().swap(bytes);
  if (::lseek(fd, offset, SEEK_SET) < 0) fail_system(name, errno);
  return read_stream(fd, name);
}

}  // namespace

namespace {

// Calls visit(id, line) for each id of a file of ends already read once,
// until it returns true.
template <class Visit>
void each_id(const ListedEnds& ends, Visit&& visit) {
  FillVector<char> again;
  if (ends.bytes.empty() && !ends.path.empty()) {
    const FileDescriptor file(open_input(ends.path));
    again = read_whole(file.get(), ends.path, 1);
  }
  const FillVector<char>& bytes = ends.path.empty() ? ends.bytes : again;
  TokenScanner scanner = TokenScanner::over_text({bytes.data(), bytes.size()});
  for (TokenScanner::Number token = scanner.next_int32(); token.status == Status::ok;
       token = scanner.next_int32()) {
    if (visit(static_cast<VertexId>(token.value), token.line)) return;
  }
}

}  // namespace

std::pair<long, VertexId> ListedEnds::first_unknown(const UnknownEnd& unknown) const {
  std::pair<long, VertexId> first{0, unknown.ids.front()};
  each_id(*this, [&](VertexId id, long line) {
    if (unknown.names(id)) first = {line, id};
    return unknown.names(id);
  });
  return first;
}

std::vector<VertexId> ListedEnds::ids_in_order() const {
  std::vector<VertexId> ids;
  each_id(*this, [&ids](VertexId id, long) {
    ids.push_back(id);
    return false;
  });
  return ids;
}

ListedEnds read_ends_fd(int fd, const std::string& name, bool names, int threads) {
  ListedEnds ends;
  ends.bytes = read_whole(fd, name, threads);
  const std::string_view text(ends.bytes.data(), ends.bytes.size());
  if (names || !read_plain_ids(text, threads, ends.set)) {
    read_ends(text, name, names, threads, ends);
  }
  ends.set.kind = EndSet::Kind::listed;
  ends.named = names;
  return ends;
}

ListedEnds read_ends_file(const std::string& path, bool names, int threads) {
  const FileDescriptor file(open_input(path));
  if (!names) {
    ListedEnds ends;
    if (read_plain_id_file(file.get(), path, threads, ends.set)) {
      ends.path = path;
      return ends;
    }
  }
  ListedEnds ends = read_ends_fd(file.get(), path, names, threads);
  // Half of a tree's vertices listed take a fifth of its bytes.
  if (!names) {
    FillVector<char>().swap(ends.bytes);
    ends.path = path;
  }
  return ends;
}

}  // namespace vorlin::internal

// libFuzzer target: any bytes as a file for the parallel reader, against the
// sequential one. Either both take the input and give the same edges, lines,
// header and numbering of the ids, or both refuse it (the parallel reader by
// giving up, for the sequential one to name the fault). Slices of a few bytes,
// varying with the input, put every token near a range or window boundary.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "read/parallel_read.hpp"
#include "read/read_input.hpp"
#include "util/failure.hpp"

namespace {

bool same(const vorlin::EdgeList& a, const vorlin::EdgeList& b) {
  if (a.n != b.n || a.NS != b.NS || a.NL != b.NL || a.last_line != b.last_line ||
      !(a.lines == b.lines) || a.ids_are_indices != b.ids_are_indices || a.id_of != b.id_of ||
      a.search_start != b.search_start || a.edges.size() != b.edges.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.edges.size(); ++i) {
    const vorlin::Edge& x = a.edges[i];
    const vorlin::Edge& y = b.edges[i];
    if (x.u != y.u || x.v != y.v || x.w != y.w) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<vorlin::EdgeList> expected;
  try {
    vorlin::TokenScanner scanner = vorlin::TokenScanner::over_text(text);
    expected = vorlin::read_edges(scanner, "vorlin.in");
  } catch (const vorlin::Failure&) {
  }
  const int fd = memfd_create("vorlin.in", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  const int threads = 1 + static_cast<int>(size % 3);
  const std::size_t slice = 1 + size % 7;
  const std::optional<vorlin::EdgeList> actual = vorlin::read_edges_parallel(fd, 0, threads, slice);
  close(fd);
  if (actual.has_value() != expected.has_value()) std::abort();
  if (expected && !same(*actual, *expected)) std::abort();
  return 0;
}

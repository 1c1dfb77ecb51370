// libFuzzer target: any bytes as a file for the parallel reader, against the
// sequential one. Either both take the input and give the same edges, lines,
// header and numbering of the ids, or both refuse it (the parallel reader by
// giving up, for the sequential one to name the fault). Slices of a few bytes,
// varying with the input, put every token near a range or window boundary.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "memory_file.hpp"
#include "read/parallel_read.hpp"
#include "read/read_input.hpp"
#include "util/failure.hpp"

namespace {

// The same edges by the input's ids, the same ids each with one number, and
// the same start: the threaded reader may number the ids apart.
bool same(const vorlin::internal::EdgeList& a, const vorlin::internal::EdgeList& b) {
  if (a.n != b.n || a.NS != b.NS || a.NL != b.NL || a.last_line != b.last_line ||
      !(a.lines == b.lines) || a.ids_are_indices != b.ids_are_indices ||
      a.vertex_count() != b.vertex_count() || a.edges.size() != b.edges.size()) {
    return false;
  }
  const auto start_id = [](const vorlin::internal::EdgeList& list) {
    return list.search_start == 0 ? 0 : list.input_id(list.search_start);
  };
  if (start_id(a) != start_id(b)) return false;
  std::vector<std::int32_t> ids_a(a.id_of.begin(), a.id_of.end());
  std::vector<std::int32_t> ids_b(b.id_of.begin(), b.id_of.end());
  std::sort(ids_a.begin(), ids_a.end());
  std::sort(ids_b.begin(), ids_b.end());
  if (ids_a != ids_b) return false;
  const auto in_range = [](const vorlin::internal::EdgeList& list, std::int32_t v) {
    return v >= 1 && v <= list.vertex_count();
  };
  for (std::size_t i = 0; i < a.edges.size(); ++i) {
    const vorlin::internal::Edge& x = a.edges[i];
    const vorlin::internal::Edge& y = b.edges[i];
    if (!in_range(a, x.u) || !in_range(a, x.v) || !in_range(b, y.u) || !in_range(b, y.v) ||
        a.input_id(x.u) != b.input_id(y.u) || a.input_id(x.v) != b.input_id(y.v) || x.w != y.w) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<vorlin::internal::EdgeList> expected;
  try {
    vorlin::internal::TokenScanner scanner = vorlin::internal::TokenScanner::over_text(text);
    expected = vorlin::internal::read_edges(scanner, "vorlin.in");
    // Too many vertices is the builder's fault to name: no common case.
    if (expected->too_many_vertices) expected.reset();
  } catch (const vorlin::internal::Failure&) {
  }
  const vorlin::fuzz::MemoryFile file(data, size);
  const std::optional<vorlin::internal::EdgeList> actual =
      vorlin::internal::read_edges_parallel(file.fd, 0, file.threads, file.slice);
  if (actual.has_value() != expected.has_value()) std::abort();
  if (expected && !same(*actual, *expected)) std::abort();
  return 0;
}

// libFuzzer target: any bytes as a file of named vertices for the threaded
// reader of names, against the sequential one. Either both take the input
// and give the same edges, lines, header, names and ids, or both refuse it
// (the threaded reader by giving up, for the sequential one to name the
// fault). Slices of a few bytes, varying with the input, put every name near
// a range or window boundary; every other input asks for UTF-8 names.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "memory_file.hpp"
#include "read/parallel_names.hpp"
#include "read/read_names.hpp"
#include "util/failure.hpp"

namespace {

bool same(const vorlin::internal::EdgeList& a, const vorlin::internal::EdgeList& b) {
  if (a.n != b.n || a.NS != b.NS || a.NL != b.NL || a.last_line != b.last_line ||
      !(a.lines == b.lines) || a.ids_are_indices != b.ids_are_indices ||
      a.search_start != b.search_start || a.edges.size() != b.edges.size() ||
      !std::equal(a.id_of.begin(), a.id_of.end(), b.id_of.begin(), b.id_of.end()) ||
      a.names->size() != b.names->size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.edges.size(); ++i) {
    const vorlin::internal::Edge& x = a.edges[i];
    const vorlin::internal::Edge& y = b.edges[i];
    if (x.u != y.u || x.v != y.v || x.w != y.w) return false;
  }
  for (vorlin::internal::VertexId id = 1; id <= a.names->size(); ++id) {
    if (a.names->name(id) != b.names->name(id)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vorlin::internal::NameRules rules{size % 2 == 0, 1};
  std::optional<vorlin::internal::EdgeList> expected;
  try {
    vorlin::internal::TokenScanner scanner = vorlin::internal::TokenScanner::over_text(text);
    expected = vorlin::internal::read_named_edges(scanner, "vorlin.in", true, rules);
    // Too many vertices is the builder's fault to name: no common case.
    if (expected->too_many_vertices) expected.reset();
  } catch (const vorlin::internal::Failure&) {
  }
  const vorlin::fuzz::MemoryFile file(data, size);
  const std::optional<vorlin::internal::EdgeList> actual =
      vorlin::internal::read_named_edges_parallel(file.fd, 0, file.threads, file.slice, rules);
  if (actual.has_value() != expected.has_value()) std::abort();
  if (expected && !same(*actual, *expected)) std::abort();
  return 0;
}

#include "tree/end_flags.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "util/tuning.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {
namespace {

// Whether a pass over the vertices is shared among the threads.
bool shared(VertexCount n) { return static_cast<std::size_t>(n) >= tuning.parallel_vertices; }

// Degree 1: a vertex whose one neighbour is its parent, or the start with
// one child; a tree of one vertex has only its own.
std::vector<std::uint8_t> leaf_flags(const BuiltTree& tree, int threads) {
  const VertexCount n = tree.vertex_count();
  std::vector<std::uint8_t> flag(static_cast<std::size_t>(n) + 1, 0);
  if (n == 1) {
    flag[1] = 1;
    return flag;
  }
  const LinksView& links = tree.links;
#pragma omp parallel for num_threads(threads) if (shared(n)) schedule(static)
  for (Vertex v = 1; v <= n; ++v) flag[static_cast<std::size_t>(v)] = links.single_neighbour(v);
  return flag;
}

// Marks the vertices whose ids `listed` holds, and `found` at the place of
// each id the tree has, looked up by `place_of(id)` (its place, or -1).
template <class Place>
void mark_listed(const BuiltTree& tree, int threads, std::vector<std::uint8_t>& flag,
                 std::vector<std::uint8_t>& found, Place&& place_of) {
  const VertexCount n = tree.vertex_count();
  // Each id is one vertex's: no two threads write one place of `found`.
#pragma omp parallel for num_threads(threads) if (shared(n)) schedule(static)
  for (Vertex v = 1; v <= n; ++v) {
    const std::int64_t at = place_of(tree.id_of[static_cast<std::size_t>(v)]);
    if (at < 0) continue;
    flag[static_cast<std::size_t>(v)] = 1;
    found[static_cast<std::size_t>(at)] = 1;
  }
}

// The listed ids' vertices. Ids no larger than eight times the vertex count
// (the input's own, nearly always) are looked up in a byte an id; sparser
// ones in their sorted list, a binary search a vertex.
std::vector<std::uint8_t> listed_flags(const BuiltTree& tree, const std::vector<VertexId>& listed,
                                       int threads) {
  const VertexCount n = tree.vertex_count();
  std::vector<std::uint8_t> flag(static_cast<std::size_t>(n) + 1, 0);
  VertexId most = 0;
  for (const VertexId id : listed) most = std::max(most, id);
  const auto unknown_at = [&listed](auto&& known) {
    for (std::size_t i = 0; i < listed.size(); ++i) {
      if (listed[i] < 1 || !known(listed[i])) throw UnknownEnd(i);
    }
  };
  if (std::int64_t{most} <= 8 * std::int64_t{n}) {
    std::vector<std::uint8_t> wanted(static_cast<std::size_t>(most) + 1, 0);
    for (const VertexId id : listed) {
      if (id >= 1) wanted[static_cast<std::size_t>(id)] = 1;
    }
    std::vector<std::uint8_t> found(wanted.size(), 0);
    mark_listed(tree, threads, flag, found, [&wanted, most](VertexId id) -> std::int64_t {
      return id <= most && wanted[static_cast<std::size_t>(id)] != 0 ? id : -1;
    });
    unknown_at([&found](VertexId id) { return found[static_cast<std::size_t>(id)] != 0; });
    return flag;
  }
  std::vector<VertexId> sorted(listed);
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  const auto place = [&sorted](VertexId id) -> std::int64_t {
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), id);
    return at != sorted.end() && *at == id ? at - sorted.begin() : -1;
  };
  std::vector<std::uint8_t> found(sorted.size(), 0);
  mark_listed(tree, threads, flag, found, place);
  unknown_at([&](VertexId id) { return found[static_cast<std::size_t>(place(id))] != 0; });
  return flag;
}

}  // namespace

EndFlags end_flags(const BuiltTree& tree, const EndSet& ends, int threads) {
  EndFlags result;
  const VertexCount n = tree.vertex_count();
  result.flag = ends.kind == EndSet::Kind::leaves ? leaf_flags(tree, threads)
                                                  : listed_flags(tree, ends.listed, threads);
  VertexCount count = 0;
  VertexId smallest = std::numeric_limits<VertexId>::max();
#pragma omp parallel for num_threads(threads) if (shared(n)) schedule(static) \
    reduction(+ : count) reduction(min : smallest)
  for (Vertex v = 1; v <= n; ++v) {
    if (result.flag[static_cast<std::size_t>(v)] == 0) continue;
    ++count;
    smallest = std::min(smallest, tree.id_of[static_cast<std::size_t>(v)]);
  }
  result.count = count;
  result.smallest = count == 0 ? 0 : smallest;
  return result;
}

}  // namespace vorlin::internal::VORLIN_SUMS

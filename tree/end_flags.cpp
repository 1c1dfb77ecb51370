#include "tree/end_flags.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#include "util/tuning.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {
namespace {

// Whether a pass over `count` items is shared among the threads.
bool shared(std::size_t count) {
  return count >= tuning.parallel_vertices;
}

// Flags each vertex that `is_end(v)` says is one, counting them and
// finding the smallest's id in the same pass.
template <class IsEnd>
EndFlags flags_where(const BuiltTree& tree, int threads, IsEnd&& is_end) {
  const VertexCount n = tree.vertex_count();
  EndFlags result;
  result.flag.resize(static_cast<std::size_t>(n) + 1);
  result.flag[0] = 0;
  VertexCount count = 0;
  VertexId smallest = std::numeric_limits<VertexId>::max();
#pragma omp parallel for num_threads(threads) if (shared(static_cast<std::size_t>(n))) \
    schedule(static) reduction(+ : count) reduction(min : smallest)
  for (Vertex v = 1; v <= n; ++v) {
    const bool end = is_end(v);
    result.flag[static_cast<std::size_t>(v)] = end;
    if (!end) continue;
    ++count;
    smallest = std::min(smallest, tree.id_of[static_cast<std::size_t>(v)]);
  }
  result.count = count;
  result.smallest = count == 0 ? 0 : smallest;
  return result;
}

// Degree 1: a vertex whose one neighbour is its parent, or the start with
// one child; a tree of one vertex has only its own.
EndFlags leaf_flags(const BuiltTree& tree, int threads) {
  const LinksView& links = tree.links;
  const bool alone = tree.vertex_count() == 1;
  return flags_where(tree, threads,
                     [&links, alone](Vertex v) { return alone || links.single_neighbour(v); });
}

// Throws UnknownEnd with the listed ids that the tree does not have: looked
// for only once the ends' count has shown there are some.
[[noreturn, gnu::cold]] void fail_unknown(const BuiltTree& tree, const EndSet& ends) {
  std::vector<VertexId> ids(tree.id_of.begin() + 1, tree.id_of.end());
  std::sort(ids.begin(), ids.end());
  std::vector<VertexId> missing;
  const auto check = [&](VertexId id) {
    if (!std::binary_search(ids.begin(), ids.end(), id)) missing.push_back(id);
  };
  for (const VertexId id : ends.sorted) check(id);
  for (std::size_t w = 0; w < ends.bits.size(); ++w) {
    for (std::uint64_t word = ends.bits[w]; word != 0; word &= word - 1) {
      check(static_cast<VertexId>(w * 64 + static_cast<std::size_t>(std::countr_zero(word))));
    }
  }
  throw UnknownEnd(std::move(missing));
}

// The listed ids' vertices. Every listed id is a vertex when the ends
// flagged are as many as the ids listed.
EndFlags listed_flags(const BuiltTree& tree, const EndSet& ends, int threads) {
  EndFlags result = flags_where(
      tree, threads, [&](Vertex v) { return ends.has(tree.id_of[static_cast<std::size_t>(v)]); });
  if (static_cast<std::size_t>(result.count) != ends.distinct) fail_unknown(tree, ends);
  return result;
}

}  // namespace

EndFlags end_flags(const BuiltTree& tree, const EndSet& ends, int threads) {
  return ends.kind == EndSet::Kind::leaves ? leaf_flags(tree, threads)
                                           : listed_flags(tree, ends, threads);
}

}  // namespace vorlin::internal::inline VORLIN_SUMS

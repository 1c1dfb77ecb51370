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
// finding the smallest's id in the same pass. Without a branch on the flag:
// half the vertices listed at random mispredicted every other vertex, and
// 10^7 vertices took 4.4 ms on 15 threads, 2.3 without (bench/HISTORY.md,
// "A large file of ends"). The flags are bytes, which may alias anything:
// the tables are read through pointers held here, not reloaded at each
// byte.
template <class IsEnd>
EndFlags flags_where(const BuiltTree& tree, int threads, const IsEnd& is_end) {
  const VertexCount n = tree.vertex_count();
  EndFlags result;
  result.flag.resize(static_cast<std::size_t>(n) + 1);
  result.flag[0] = 0;
  std::uint8_t* const flag = result.flag.data();
  const VertexId* const id_of = tree.id_of.data();
  // Ids are at least 1: all ones in 32 bits is no id, above every one.
  std::uint32_t smallest = ~std::uint32_t{0};
  VertexCount count = 0;
#pragma omp parallel num_threads(threads) if (shared(static_cast<std::size_t>(n))) \
    reduction(+ : count) reduction(min : smallest)
  {
    const IsEnd own = is_end;
#pragma omp for schedule(static)
    for (Vertex v = 1; v <= n; ++v) {
      const std::uint32_t end = own(v);
      flag[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(end);
      count += static_cast<VertexCount>(end);
      // end - 1 is all ones where v is no end.
      smallest = std::min(
          smallest, static_cast<std::uint32_t>(id_of[static_cast<std::size_t>(v)]) | (end - 1));
    }
  }
  result.count = count;
  result.smallest = count == 0 ? 0 : static_cast<VertexId>(smallest);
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
  const VertexId* const id_of = tree.id_of.data();
  EndFlags result;
  if (ends.bits.empty()) {
    result = flags_where(tree, threads, [&ends, id_of](Vertex v) {
      return static_cast<std::uint32_t>(ends.has(id_of[static_cast<std::size_t>(v)]));
    });
  } else {
    const std::uint64_t* const bits = ends.bits.data();
    const std::size_t words = ends.bits.size();
    // An id past the bits reads the last word, and is then masked out.
    result = flags_where(tree, threads, [bits, words, id_of](Vertex v) {
      const auto at = static_cast<std::size_t>(id_of[static_cast<std::size_t>(v)]);
      const std::uint64_t word = bits[std::min(at / 64, words - 1)];
      return static_cast<std::uint32_t>(word >> (at % 64) & 1) &
             static_cast<std::uint32_t>(at / 64 < words);
    });
  }
  if (static_cast<std::size_t>(result.count) != ends.distinct) fail_unknown(tree, ends);
  return result;
}

}  // namespace

EndFlags end_flags(const BuiltTree& tree, const EndSet& ends, int threads) {
  return ends.kind == EndSet::Kind::leaves ? leaf_flags(tree, threads)
                                           : listed_flags(tree, ends, threads);
}

}  // namespace vorlin::internal::inline VORLIN_SUMS

// Which vertices may end a qualifying pair's path: every vertex (the
// question as asked), the leaves, or listed ids. The path between two ends
// may pass through any vertex.
#pragma once

#include <omp.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/message_text.hpp"
#include "util/quantities.hpp"
#include "util/tuning.hpp"

namespace vorlin::internal {

struct EndSet {
  enum class Kind : std::uint8_t {
    every,   // no restriction
    leaves,  // the vertices of degree 1; in a tree of one vertex, that vertex
    listed,  // the listed ids, in `bits` or `sorted`
  };
  Kind kind = Kind::every;
  // For Kind::listed (ids at least 1; named trees: the names' ranks): bit
  // `id` of each, in as many words as the largest needs, unless that is
  // more than 8 bytes a listed id; then the ids, sorted, each once. Bits
  // rather than the list: a file of ends is read straight into them, and
  // the pass over the vertices finds them in the cache.
  std::vector<std::uint64_t> bits;
  std::vector<VertexId> sorted;
  std::size_t distinct = 0;  // the ids listed, each once

  bool has(VertexId id) const {
    if (bits.empty()) return std::binary_search(sorted.begin(), sorted.end(), id);
    const auto at = static_cast<std::size_t>(id);
    return at / 64 < bits.size() && (bits[at / 64] >> (at % 64) & 1) != 0;
  }
};

// Whether `count` ids, none above `most`, are kept as bits.
inline bool ends_as_bits(std::size_t count, VertexId most) {
  return static_cast<std::size_t>(most) / 64 + 1 <= count + 1024;
}

// The bits of the listed ids, `most` the largest, for ends_as_bits: each of
// `parts` parts calls each(k, set) to set(id) its ids, on a team of
// `threads`, in a bitset of its own, which are then or'ed into `ends`:
// random ids from every part would have the threads fight over the words of
// one bitset. The parts' own bitsets together take at most 4 bytes an id of
// `count`, the memory of a list.
template <class Each>
void set_end_bits(EndSet& ends, VertexId most, std::size_t count, std::size_t parts, int threads,
                  Each&& each) {
  ends.kind = EndSet::Kind::listed;
  const std::size_t words = static_cast<std::size_t>(most) / 64 + 1;
  ends.bits.assign(words, 0);
  const std::size_t room = std::max<std::size_t>(count / (2 * words), 1);
  const std::size_t teams = std::min({parts, room, static_cast<std::size_t>(std::max(threads, 1))});
  std::vector<std::vector<std::uint64_t>> own(teams);
#pragma omp parallel num_threads(static_cast <int>(teams))
  {
    const auto team = static_cast<std::size_t>(omp_get_thread_num());
    std::vector<std::uint64_t>& bits = teams == 1 ? ends.bits : own[team];
    bits.resize(words, 0);
    const auto set = [&bits](VertexId id) {
      const auto at = static_cast<std::size_t>(id);
      bits[at / 64] |= std::uint64_t{1} << (at % 64);
    };
    for (std::size_t k = team; k < parts; k += teams) each(k, set);
  }
  std::size_t distinct = 0;
#pragma omp parallel for num_threads(threads) if (words >= tuning.parallel_vertices / 64) \
    schedule(static) reduction(+ : distinct)
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t word = ends.bits[w];
    if (teams > 1) {
      for (const std::vector<std::uint64_t>& bits : own) word |= bits[w];
    }
    ends.bits[w] = word;
    distinct += static_cast<std::size_t>(std::popcount(word));
  }
  ends.distinct = distinct;
}

// `ends` made the list of `ids`, each at least 1, on `threads` threads.
inline void set_listed_ends(EndSet& ends, const std::vector<VertexId>& ids, int threads) {
  ends.kind = EndSet::Kind::listed;
  const VertexId most = ids.empty() ? 0 : *std::max_element(ids.begin(), ids.end());
  if (!ends_as_bits(ids.size(), most)) {
    ends.sorted = ids;
    std::sort(ends.sorted.begin(), ends.sorted.end());
    ends.sorted.erase(std::unique(ends.sorted.begin(), ends.sorted.end()), ends.sorted.end());
    ends.distinct = ends.sorted.size();
    return;
  }
  // Runs of ids a part, a part a thread.
  const std::size_t parts =
      ids.size() < tuning.parallel_vertices ? 1 : static_cast<std::size_t>(threads);
  set_end_bits(ends, most, ids.size(), parts, threads, [&ids, parts](std::size_t k, auto&& set) {
    const std::size_t from = ids.size() * k / parts;
    const std::size_t to = ids.size() * (k + 1) / parts;
    for (std::size_t i = from; i < to; ++i) set(ids[i]);
  });
}

// Thrown where listed ends are no vertices of the tree: those ids, in
// increasing order. The caller names the first as it was given (a file's
// line, an argument's index).
class UnknownEnd : public std::exception {
 public:
  explicit UnknownEnd(std::vector<VertexId> missing) : ids(std::move(missing)) {}
  const char* what() const noexcept override { return "ends that the tree does not have"; }
  std::vector<VertexId> ids;

  bool names(VertexId id) const { return std::binary_search(ids.begin(), ids.end(), id); }
};

// What a fault says of an end the tree does not have, after its place.
inline std::string unknown_end_text(VertexId id) {
  return "the tree has no vertex " + std::to_string(id);
}
inline std::string unknown_end_text(std::string_view name) {
  return "the tree has no vertex " + quoted_token(name);
}

}  // namespace vorlin::internal

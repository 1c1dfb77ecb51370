/*
 * Turns a text of ids into one bitmap: the text is cut into stretches, read_plain_parts has each
 * parsed into bits of its own, and merge_part_bits joins those.
 */
#include "read/plain_ids.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <vector>

#include "util/tuning.hpp"

namespace vorlin::internal {

void merge_part_bits(const std::vector<PartBits>& parts, VertexId most, int threads, EndSet& ends) {
  ends.kind = EndSet::Kind::listed;
  // Index `most` needs a word too: 63 takes one word, 64 takes two.
  const std::size_t words = static_cast<std::size_t>(most) / 64 + 1;
  ends.bits.assign(words, 0);
  std::size_t distinct = 0;
#pragma omp parallel for num_threads(threads) if (words >= tuning.parallel_vertices / 64) \
    schedule(static) reduction(+ : distinct)
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t word = 0;
    for (const PartBits& part : parts) word |= part.word(w);
    ends.bits[w] = word;
    // Counted after the or, so an id listed in several parts counts once.
    distinct += static_cast<std::size_t>(std::popcount(word));
  }
  ends.distinct = distinct;
}

bool read_plain_ids(std::string_view bytes, int threads, EndSet& ends) {
  const std::size_t parts = bytes.size() < kTeamIdBytes ? 1 : std::max(threads, 1);
  // Each stretch starts at white space or a token's start: no token is cut.
  std::vector<std::size_t> start(parts + 1, bytes.size());
  start[0] = 0;
  for (std::size_t k = 1; k < parts; ++k) {
    // A token that runs past several cuts leaves them at the same start, so the stretches between
    // are empty and none goes backwards.
    std::size_t at = std::max(bytes.size() * k / parts, start[k - 1]);
    while (at < bytes.size() && !is_space_fast(bytes[at - 1])) ++at;
    start[k] = at;
  }
  return read_plain_parts(
      parts, threads, bytes.size(),
      [&bytes, &start](std::size_t k, auto&& take) {
        return read_plain_stretch(bytes.data() + start[k], bytes.data() + start[k + 1], take);
      },
      ends);
}

}  // namespace vorlin::internal

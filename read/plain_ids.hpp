// A list of vertex ids read on threads straight into the bits of an EndSet:
// only the common case, decimal digits and white space, every id from 1 to
// 2147483647; the caller leaves anything else to the TokenScanner, which
// names the fault. A file of ends of half the vertices of a tree is a fifth
// of the tree's bytes: read one token at a time, each kept with its line, it
// took half as long as the whole run it restricted (10^7 vertices on 15
// threads). The ids come in parts, from memory here or from a file's shares
// (read/plain_id_file.hpp).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "read/part_bits.hpp"
#include "read/white_space.hpp"
#include "util/end_set.hpp"

namespace vorlin::internal {

// The most digits a plain id has.
inline constexpr std::size_t kPlainIdDigits = 10;

// Below a mebibyte of ids a thread reads them sooner than a team starts.
inline constexpr std::size_t kTeamIdBytes = std::size_t{1} << 20;

// Calls take(id) for each id of [at, end) and returns true; false at a
// token that is no plain id.
template <class Take>
bool read_plain_stretch(const char* at, const char* end, Take&& take) {
  while (at < end) {
    if (is_space_fast(*at)) {
      ++at;
      continue;
    }
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (; at < end && !is_space_fast(*at); ++at) {
      const unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
      if (digit > 9 || ++digits > kPlainIdDigits) return false;
      value = value * 10 + digit;
    }
    if (value < 1 || value > std::uint64_t{std::numeric_limits<VertexId>::max()}) return false;
    take(static_cast<VertexId>(value));
  }
  return true;
}

// The parts' bits or'ed into `ends`, whose largest id is `most`.
void merge_part_bits(const std::vector<PartBits>& parts, VertexId most, int threads, EndSet& ends);

// The bits of the parts' `count` ids, the largest `most`, read again into
// `ends` by set_end_bits, which bounds the memory of the threads' own. A
// part read again may have changed in between: a token no longer plain, an
// id past the bits or a count that differs leaves `ends` as it was, and
// false.
template <class Part>
bool read_plain_bits_again(std::size_t parts, int threads, VertexId most, std::size_t count,
                           Part& part, EndSet& ends) {
  EndSet made;
  std::vector<std::uint8_t> same(parts, 1);
  std::vector<std::size_t> again(parts, 0);
  set_end_bits(made, most, count, parts, threads,
               [&part, &same, &again, most](std::size_t k, auto&& set) {
                 std::size_t seen = 0;
                 bool fits = true;
                 const bool plain = part(k, [&set, &seen, &fits, most](VertexId id) {
                   fits = fits && id <= most;
                   if (id <= most) set(id);
                   ++seen;
                 });
                 same[k] = plain && fits;
                 again[k] = seen;
               });
  std::size_t counted = 0;
  for (std::size_t k = 0; k < parts; ++k) {
    if (same[k] == 0) return false;
    counted += again[k];
  }
  if (counted != count) return false;
  ends = std::move(made);
  return true;
}

// The ids of `parts` parts of `bytes` bytes in all as the list of `ends`,
// and true, where part(k, take) calls take(id) for each id of part k and
// returns true, or false at a token that is no plain id (or bytes that
// could not be had); false, `ends` as it was, when a part does, or the ids
// are too sparse for bits. The parts are read once, on a team of `threads`,
// each into bits of its own, which then make the list's: finding the
// largest id first, to size one set of bits, took a second pass as long as
// the first. Each part's bits have room for twice its share of the bytes
// (and 8 KiB), touched as far as its ids reach; where they would need more,
// the ids are sparse for the team and read again into set_end_bits.
template <class Part>
bool read_plain_parts(std::size_t parts, int threads, std::size_t bytes, Part&& part,
                      EndSet& ends) {
  const std::size_t cap = bytes / parts / 4 + 1024;
  std::vector<PartBits> own(parts);
  bool plain = true;
#pragma omp parallel for num_threads(static_cast<int>(parts)) schedule(static, 1) \
    reduction(&& : plain)
  for (std::size_t k = 0; k < parts; ++k) {
    // Filled here, not in place: the parts' counts side by side would
    // share their cache lines among the threads.
    PartBits mine(cap);
    plain = part(k, [&mine](VertexId id) { mine.take(id); }) && plain;
    own[k] = std::move(mine);
  }
  if (!plain) return false;
  VertexId most = 0;
  std::size_t count = 0;
  bool fit = true;
  for (const PartBits& mine : own) {
    most = std::max(most, mine.most());
    count += mine.count();
    fit = fit && mine.fits();
  }
  // Ids too sparse for bits are sorted: the scanner's way, seldom taken.
  if (!ends_as_bits(count, most)) return false;
  if (fit) {
    merge_part_bits(own, most, threads, ends);
    return true;
  }
  std::vector<PartBits>().swap(own);
  return read_plain_bits_again(parts, threads, most, count, part, ends);
}

// The ids of `bytes` as the list of `ends`, and true; false, `ends` as it
// was, when a token is not a plain id, or the ids are too sparse for bits.
bool read_plain_ids(std::string_view bytes, int threads, EndSet& ends);

}  // namespace vorlin::internal

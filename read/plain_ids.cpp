#include "read/plain_ids.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "read/white_space.hpp"

namespace vorlin::internal {
namespace {

// Calls take(id) for each id of [at, end) and returns true; false at a
// token that is no plain id.
template <class Take>
bool read_stretch(const char* at, const char* end, Take&& take) {
  while (at < end) {
    if (is_space_fast(*at)) {
      ++at;
      continue;
    }
    std::uint64_t value = 0;
    int digits = 0;
    for (; at < end && !is_space_fast(*at); ++at) {
      const unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
      if (digit > 9 || ++digits > 10) return false;
      value = value * 10 + digit;
    }
    if (value < 1 || value > std::uint64_t{std::numeric_limits<VertexId>::max()}) return false;
    take(static_cast<VertexId>(value));
  }
  return true;
}

}  // namespace

bool read_plain_ids(std::string_view bytes, int threads, EndSet& ends) {
  // Below a mebibyte a thread reads it sooner than a team starts.
  const std::size_t parts = bytes.size() < (std::size_t{1} << 20) ? 1 : std::max(threads, 1);
  // Each stretch starts at white space or a token's start: no token is cut.
  std::vector<std::size_t> start(parts + 1, bytes.size());
  start[0] = 0;
  for (std::size_t k = 1; k < parts; ++k) {
    std::size_t at = std::max(bytes.size() * k / parts, start[k - 1]);
    while (at < bytes.size() && !is_space_fast(bytes[at - 1])) ++at;
    start[k] = at;
  }
  const auto stretch = [&bytes, &start](std::size_t k, auto&& take) {
    return read_stretch(bytes.data() + start[k], bytes.data() + start[k + 1], take);
  };
  // Checked and measured first: the bits need the largest id.
  bool plain = true;
  VertexId most = 0;
  std::size_t count = 0;
#pragma omp parallel for num_threads(static_cast<int>(parts)) schedule(static, 1) \
    reduction(&& : plain) reduction(max : most) reduction(+ : count)
  for (std::size_t k = 0; k < parts; ++k) {
    plain = stretch(k,
                    [&most, &count](VertexId id) {
                      most = std::max(most, id);
                      ++count;
                    }) &&
            plain;
  }
  if (!plain) return false;
  // Ids too sparse for bits are sorted: the scanner's way, seldom taken.
  if (!ends_as_bits(count, most)) return false;
  set_end_bits(ends, most, count, parts, threads,
               [&stretch](std::size_t k, auto&& set) { stretch(k, set); });
  return true;
}

}  // namespace vorlin::internal

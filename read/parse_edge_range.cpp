#include "read/parse_edge_range.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string_view>

#include "read/parse_int.hpp"
#include "read/plain_numbers.hpp"
#include "read/token_scanner.hpp"
#include "read/white_space.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal {
namespace {

// Takes the number at `p`, a token before `end`: a weight of 64 bits when
// `weight`, else an id of 32; false, leaving `p`, when it is no such number.
bool take_number(const char*& p, const char* end, bool weight, std::int64_t& value) {
  if (std::int32_t plain_value = 0; plain::take_plain_number(p, plain_value)) {
    value = plain_value;
    return true;
  }
  const char* q = p;
  while (q < end && !is_space_fast(*q)) ++q;
  const auto length = static_cast<std::size_t>(q - p);
  if (length > TokenScanner::kMaxToken) return false;
  const std::string_view token(p, length);
  std::int32_t id = 0;
  if (weight ? parse_int64(token, value) != Parsed::ok : parse_int32(token, id) != Parsed::ok) {
    return false;
  }
  if (!weight) value = id;
  p = q;
  return true;
}

}  // namespace

void parse_edge_range(const char* buffer, EdgeRange& range, Edge* edges, VertexCount n,
                      std::int64_t needed) {
  const char* p = buffer + range.begin;
  const char* const end = buffer + range.end;
  static_assert(sizeof(VertexId) == 4 && sizeof(Weight) == 8,
                "an edge's ids are read as 32-bit tokens, its weight as a 64-bit one");
  // Any id from 1 up is taken, into an edge's end; one past n makes the
  // edges need numbering.
  static_assert(std::numeric_limits<Vertex>::max() >= std::numeric_limits<VertexId>::max(),
                "an edge's end holds an input id until the ids are numbered");
  bool past_n = false;
  const auto is_id = [n, &past_n](std::int64_t value) {
    past_n |= value > n;
    return value >= 1;
  };
  std::int64_t k = range.first_token;
  const std::int64_t stop = std::min(k + range.tokens, needed);
  long line = range.first_line;
  // The range holds a token at each k below stop, so skipping white space
  // always stops at one.
  while (k < stop) {
    long newlines = 0;
    plain::skip_space(p, newlines);
    line += newlines;
    const auto e = static_cast<std::size_t>((k - 3) / 3);
    const auto field = static_cast<int>((k - 3) % 3);
#if defined(__SSE2__)
    if (field == 0 && stop - k >= 3) {
      std::int32_t ids[2];
      std::int64_t weight = 0;
      plain::TriplePlaces places;
      if (plain::take_plain_triple(p, ids, weight, places) && p + places.end[2] <= end) {
        if (!is_id(ids[0]) || !is_id(ids[1]) || ids[0] == ids[1]) break;
        edges[e] = {ids[0], ids[1], weight};
        range.long_weight |= !fits_32_bits(weight);
        range.lines.add(line);
        line += places.breaks_before[2];
        p += places.end[2];
        k += 3;
        if (k == needed) range.last_line = line;
        continue;
      }
    }
#endif
    std::int64_t value = 0;
    if (!take_number(p, end, field == 2, value)) break;
    if (field == 0) {
      if (!is_id(value)) break;
      edges[e].u = static_cast<Vertex>(value);
      range.lines.add(line);
    } else if (field == 1) {
      // An edge whose first id lies in the range before is checked once
      // both are in.
      if (!is_id(value) || (k > range.first_token && value == edges[e].u)) break;
      edges[e].v = static_cast<Vertex>(value);
    } else {
      edges[e].w = value;
      range.long_weight |= !fits_32_bits(value);
    }
    ++k;
    if (k == needed) range.last_line = line;
  }
  range.faulty = k < stop;
  range.past_n = past_n;
}

}  // namespace vorlin::internal

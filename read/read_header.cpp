/*
 * Takes the three numbers that open an input, in order, and reserves the edge tables from the
 * first. A token that is no number of its width fails before anything is reserved. The room weighs
 * the count promised against the bytes already read, so a huge count alone cannot claim memory.
 */
#include "read/read_header.hpp"

#include <algorithm>
#include <limits>

#include "read/read_input.hpp"
#include "util/failure.hpp"
#include "util/message_text.hpp"

namespace vorlin::internal {
namespace {

// The number's value; any other token, or the end, fails as not `what`.
std::int64_t number(const std::string& name, const TokenScanner::Number& number, const char* what) {
  if (number.status != TokenScanner::Number::Status::ok) fail_number(name, number, what);
  return number.value;
}

}  // namespace

std::size_t edge_room(const TokenScanner& scanner, std::uint64_t expected) {
  // With 6,000,000 bytes read this is 1,000,001 edges; with 600 it is the floor, 131072. An
  // `expected` of 9 gets 9 either way.
  const std::uint64_t justified =
      std::max<std::uint64_t>(scanner.bytes_read() / 6 + 1, std::uint64_t{1} << 17);
  return static_cast<std::size_t>(std::min(expected, justified));
}

void read_header(TokenScanner& scanner, const std::string& name, EdgeList& list) {
  static_assert(sizeof(VertexCount) == 4 && sizeof(RequiredSum) == 8 && sizeof(EdgeCount) == 4,
                "the header's count and edge count are read as 32-bit tokens, its sum as 64-bit");
  // The whole token is kept, since a count below 1 is reported with its line and text.
  const TokenScanner::Number count = scanner.next_int32();
  list.n = static_cast<VertexCount>(number(name, count, "the vertex count"));
  if (list.n < 1) {
    fail_at(name, count.line,
            "expected a vertex count of at least 1, found " + quoted_token(count.text));
  }
  list.NS = number(name, scanner.next_int64(), "the required weight sum");
  list.NL = static_cast<EdgeCount>(number(name, scanner.next_int32(), "the required edge count"));
  static_assert(std::numeric_limits<EdgeCount>::max() >= std::numeric_limits<VertexCount>::max(),
                "a tree's n - 1 edges are counted as an EdgeCount");
  // With n at least 1 by now, n - 1 cannot go negative and turn huge when cast to unsigned.
  const std::size_t room = edge_room(scanner, static_cast<std::uint64_t>(list.n - 1));
  list.edges.reserve(room);
  list.lines.reserve(room);
}

}  // namespace vorlin::internal

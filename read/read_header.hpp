// The header "n NS NL" that starts an input, as the numbered and the named
// readers both take it, and the room their edge tables start with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "read/token_scanner.hpp"
#include "tree/edge_list.hpp"

namespace vorlin::internal {

// Reads the header into `list` (n of at least 1), failing at its line as
// any number does, and makes room for the n - 1 edges as far as the bytes
// read so far justify.
void read_header(TokenScanner& scanner, const std::string& name, EdgeList& list);

// Room for what the bytes read so far can hold (an edge takes at least six),
// or a fixed 2^17 edges (2 MiB) when that is more, never for more than
// `expected`, which the unverified header promises; past that the tables
// grow as edges come.
std::size_t edge_room(const TokenScanner& scanner, std::uint64_t expected);

}  // namespace vorlin::internal

// Reads input whose vertices are named (vorlin --names): the header
// "n NS NL" as numbered input has it (or none), then the edges "u v w",
// where u and v are names: any tokens, that is any bytes but white space,
// of up to TokenScanner::kMaxToken (1,048,576) bytes, compared byte by byte
// ("007" and "7" are two vertices). The tree need not hold a vertex of any
// particular name.
//
// The edges come back as the numbered reader gives them (read_input.hpp),
// with the vertices numbered by their names' order (name_ranks.hpp) and the
// names in EdgeList::names. Faults name the file and line, and quote names
// as tokens are quoted.
#pragma once

#include <string>

#include "read/token_scanner.hpp"
#include "tree/edge_list.hpp"

namespace vorlin::internal {

struct NameRules {
  // Each name must be valid UTF-8, as JSON output writes names as JSON
  // strings: any other fails at the line where the name first appears.
  bool utf8_only = false;
  // The names are sorted on this many threads.
  int threads = 1;
};

// Reads the header (unless `header` is false, as read_edges does) and the
// edges; `name` is the file name used in messages.
EdgeList read_named_edges(TokenScanner& scanner, const std::string& name, bool header,
                          const NameRules& rules);

}  // namespace vorlin::internal

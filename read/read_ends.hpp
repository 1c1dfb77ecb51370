// Reads a file of ends (vorlin --ends=FILE): vertex ids, or names with
// --names, separated by any white space, any number a line. The vertices
// are looked up in the tree later, once it is read: each keeps its line for
// the message of one that the tree does not have. Faults throw a Failure
// in the input's own words, such as
//   ends.txt:4: expected a vertex id, found "x"
// Memory follows the ends read: 12 bytes an id, a name's bytes and 40.
#pragma once

#include <string>
#include <vector>

#include "read/token_scanner.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal {

struct ListedEnds {
  std::vector<VertexId> ids;       // without names, in the order read
  std::vector<std::string> names;  // with names, in the order read
  std::vector<long> lines;         // the line of each
};

// `name` is the file name used in messages.
ListedEnds read_ends(TokenScanner& scanner, const std::string& name, bool names);

// Reads `fd`, an open file or stream, from its offset, as `name`.
ListedEnds read_ends_fd(int fd, const std::string& name, bool names);

// Opens and reads `path`; a file that cannot be opened or read fails with
// the system's reason.
ListedEnds read_ends_file(const std::string& path, bool names);

}  // namespace vorlin::internal

// Reads a file of ends (vorlin --ends=FILE): vertex ids, or names with
// --names, separated by any white space, any number a line. The vertices
// are looked up in the tree later, once it is read: each keeps its line for
// the message of one that the tree does not have. Faults throw a Failure
// in the input's own words, such as
//   ends.txt:4: expected a vertex id, found "x"
// Memory follows the file: a bit an id up to the largest (else 4 bytes an
// id), and the bytes of standard input; or a name's bytes and 40.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "read/token_scanner.hpp"
#include "tree/fill_vector.hpp"
#include "util/end_set.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal {

struct ListedEnds {
  EndSet set;                      // the ids, read straight into it (without names)
  std::vector<std::string> names;  // with names, in the order read
  std::vector<long> lines;         // the line of each name
  // Where a fault's line is found again: the bytes of a stream, or a named
  // file's path, read again (the tree needs the room more than a fault).
  FillVector<char> bytes;
  std::string path;
  bool named = false;  // names were read, not ids

  // The line of the first id in the file that `unknown` names (0 if the
  // file, read again, has none now), and that id.
  std::pair<long, VertexId> first_unknown(const UnknownEnd& unknown) const;
  // The ids in the order of the file, read again.
  std::vector<VertexId> ids_in_order() const;
};

// Reads `fd`, an open file or stream, from its offset, as `name`: held
// whole, and its ids read on `threads` threads (plain_ids.hpp) unless a
// token needs the scanner.
ListedEnds read_ends_fd(int fd, const std::string& name, bool names, int threads);

// Opens and reads `path`: a regular file of plain ids on `threads`
// threads, a share each, never held whole (plain_id_file.hpp); any other
// as read_ends_fd reads it. A file that cannot be opened or read fails
// with the system's reason.
ListedEnds read_ends_file(const std::string& path, bool names, int threads);

}  // namespace vorlin::internal

// The ends of a command line's --ends: the leaves, or the vertices of a file
// (standard input for "-"), read before the tree as question files are, and
// looked up in it once it is built.
#pragma once

#include <cstddef>
#include <string>

#include "app/command_line.hpp"
#include "read/read_ends.hpp"
#include "tree/vertex_names.hpp"
#include "util/end_set.hpp"

namespace vorlin::internal {

struct AskedEnds {
  EndSet set;         // every vertex without --ends; listed ids once named
  ListedEnds listed;  // as the file gave them
  std::string file;   // as messages name it
};

// Reads the file of --ends, if one is named.
AskedEnds asked_ends(const Options& options);

// With names, the listed names' ids in `names`, the tree's, into the set; a
// name the tree does not have fails at its line.
void name_ends(AskedEnds& ends, const VertexNames& names);

// Fails at the line of listed end `index`, one the tree does not have.
[[noreturn]] void fail_unknown_end(const AskedEnds& ends, std::size_t index);

}  // namespace vorlin::internal

// The ends of a command line's --ends: the leaves, or the vertices of a file
// (standard input for "-"), read before the tree as question files are, and
// looked up in it once it is built.
#pragma once

#include <string>

#include "app/command_line.hpp"
#include "read/read_ends.hpp"
#include "tree/vertex_names.hpp"
#include "util/end_set.hpp"

namespace vorlin::internal {

struct AskedEnds {
  ListedEnds listed;  // its set: every vertex without --ends, the leaves, or the file's
  std::string file;   // as messages name it
  const EndSet& set() const { return listed.set; }
};

// Reads the file of --ends, if one is named.
AskedEnds asked_ends(const Options& options);

// With names, the listed names' ids in `names`, the tree's, into the set; a
// name the tree does not have fails at its line.
void name_ends(AskedEnds& ends, const VertexNames& names, int threads);

// Fails at the line of the first listed end that `unknown` names.
[[noreturn]] void fail_unknown_end(const AskedEnds& ends, const UnknownEnd& unknown);

}  // namespace vorlin::internal

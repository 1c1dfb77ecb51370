#include "app/asked_ends.hpp"

#include <unistd.h>

#include "util/failure.hpp"

namespace vorlin::internal {

AskedEnds asked_ends(const Options& options) {
  AskedEnds ends;
  if (!options.ends) return ends;
  if (*options.ends == kEndsLeaves) {
    ends.set.kind = EndSet::Kind::leaves;
    return ends;
  }
  ends.set.kind = EndSet::Kind::listed;
  const bool from_stdin = *options.ends == "-";
  ends.file = from_stdin ? kStdinName : *options.ends;
  ends.listed = from_stdin ? read_ends_fd(STDIN_FILENO, ends.file, options.names)
                           : read_ends_file(ends.file, options.names);
  ends.set.listed = ends.listed.ids;
  return ends;
}

void name_ends(AskedEnds& ends, const VertexNames& names) {
  ends.set.listed.clear();
  ends.set.listed.reserve(ends.listed.names.size());
  for (std::size_t i = 0; i < ends.listed.names.size(); ++i) {
    const VertexId id = names.find(ends.listed.names[i]);
    if (id == 0) fail_at(ends.file, ends.listed.lines[i], unknown_end_text(ends.listed.names[i]));
    ends.set.listed.push_back(id);
  }
}

void fail_unknown_end(const AskedEnds& ends, std::size_t index) {
  fail_at(ends.file, ends.listed.lines[index], unknown_end_text(ends.set.listed[index]));
}

}  // namespace vorlin::internal

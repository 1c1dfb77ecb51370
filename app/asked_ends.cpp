/*
 * Resolves --ends in two stages around the building of the tree. asked_ends fills the set or reads
 * the file first; name_ends or fail_unknown_end then needs the file name and the line numbers kept
 * in AskedEnds to point a message at the faulty entry.
 */
#include "app/asked_ends.hpp"

#include <unistd.h>

#include <vector>

#include "util/failure.hpp"

namespace vorlin::internal {

AskedEnds asked_ends(const Options& options) {
  AskedEnds ends;
  if (!options.ends) return ends;
  if (*options.ends == kEndsLeaves) {
    ends.listed.set.kind = EndSet::Kind::leaves;
    return ends;
  }
  const bool from_stdin = *options.ends == "-";
  // Set before the read, which takes it as the name for its messages.
  ends.file = from_stdin ? kStdinName : *options.ends;
  ends.listed = from_stdin ? read_ends_fd(STDIN_FILENO, ends.file, options.names, options.threads)
                           : read_ends_file(ends.file, options.names, options.threads);
  return ends;
}

void name_ends(AskedEnds& ends, const VertexNames& names, int threads) {
  std::vector<VertexId> ids;
  ids.reserve(ends.listed.names.size());
  for (std::size_t i = 0; i < ends.listed.names.size(); ++i) {
    const VertexId id = names.find(ends.listed.names[i]);
    // names and lines run in parallel, so index i gives the line of the name; id 0 means the tree
    // lacks it.
    if (id == 0) fail_at(ends.file, ends.listed.lines[i], unknown_end_text(ends.listed.names[i]));
    ids.push_back(id);
  }
  set_listed_ends(ends.listed.set, ids, threads);
}

void fail_unknown_end(const AskedEnds& ends, const UnknownEnd& unknown) {
  const auto [line, id] = ends.listed.first_unknown(unknown);
  if (line == 0) fail_about(ends.file, unknown_end_text(id));
  fail_at(ends.file, line, unknown_end_text(id));
}

}  // namespace vorlin::internal

// A regular file of plain ids (read/plain_ids.hpp) read on threads, each
// its share of the file a chunk at a time into room of its own that stays
// in its core's cache, and parsed there: the file is never held whole. The
// 39 MB of half of 10^7 vertices took 3.5 ms to be read whole into fresh
// pages, then 6.5 ms to be parsed twice from memory, on 15 threads
// (bench/HISTORY.md, "A large file of ends").
#pragma once

#include <string>

#include "util/end_set.hpp"

namespace vorlin::internal {

// The ids of `fd` from its offset, a regular file that messages call
// `name`, as the list of `ends`, and true. False, `ends` and the offset as
// they were, when `fd` is no regular file, a token is no plain id, the ids
// are too sparse for bits or the file changed while read: the caller reads
// it again the general way, which names the fault. A read that fails
// throws a Failure with the system's reason.
bool read_plain_id_file(int fd, const std::string& name, int threads, EndSet& ends);

}  // namespace vorlin::internal

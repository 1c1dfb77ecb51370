// A list of vertex ids held whole in memory, read on threads straight into
// the bits of an EndSet: only the common case, decimal digits and white
// space, every id from 1 to 2147483647; the caller leaves anything else to
// the TokenScanner, which names the fault. A file of ends of half the
// vertices of a tree is a fifth of the tree's bytes: read one token at a
// time, each kept with its line, it took half as long as the whole run it
// restricted (10^7 vertices on 15 threads).
#pragma once

#include <string_view>

#include "util/end_set.hpp"

namespace vorlin::internal {

// The ids of `bytes` as the list of `ends`, and true; false, `ends` as it
// was, when a token is not a plain id, or the ids are too sparse for bits.
bool read_plain_ids(std::string_view bytes, int threads, EndSet& ends);

}  // namespace vorlin::internal

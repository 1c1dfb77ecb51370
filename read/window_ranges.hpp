// A window of the threaded reader cut into ranges, one for each of its
// slices, at white space, with each range's tokens and lines told by the
// counts of the slices alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "read/count_tokens.hpp"
#include "read/window_reads.hpp"

namespace vorlin::internal {

// A range of numbered edges, and what its parse found.
struct EdgeRange : TokenRange {
  bool past_n = false;       // an id here lies past n
  bool long_weight = false;  // a weight here needs more than 32 bits
};

// Cuts [0, cut) of the window `read` holds into `ranges`, one for each of
// its slices: from the slice's start moved on to white space, up to the
// next range's. Each range's tokens, line breaks, first token and first
// line follow from the slices' counts, for the bytes a start moves over
// are no white space: they hold no line break, and a token can start among
// them only at the slice's first byte. Past the cut lies one token that the
// window's end cuts off. The window starts at token `tokens_before` and on
// line `line`. Returns the window's tokens.
std::int64_t split_window(const WindowRead& read, std::size_t cut, std::int64_t tokens_before,
                          long line, std::vector<EdgeRange>& ranges);

}  // namespace vorlin::internal

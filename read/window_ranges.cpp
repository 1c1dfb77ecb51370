/*
 * Finds each range's borders and counts without scanning the whole window again: running sums of
 * the slice counts give the tokens and line breaks before each slice, these are corrected for the
 * bytes a range's start moves over, and the differences between neighbours give each range's own
 * counts.
 */
#include "read/window_ranges.hpp"

#include <algorithm>

#include "read/white_space.hpp"

namespace vorlin::internal {

std::int64_t split_window(const WindowRead& read, std::size_t cut, std::int64_t tokens_before,
                          long line, std::vector<EdgeRange>& ranges) {
  const char* const bytes = read.buffer;
  const std::size_t slice = read.slice;
  const std::size_t valid = read.valid;
  const std::size_t count = ranges.size();
  // A token that goes on across a slice's start, which that slice counted
  // too.
  const auto goes_on = [&](std::size_t at) {
    return at > 0 && at < valid && !is_space_fast(bytes[at]) && !is_space_fast(bytes[at - 1]);
  };
  // First, in first_token and first_line, the tokens and line breaks
  // before each slice's start.
  std::int64_t tokens = 0;
  long newlines = 0;
  for (std::size_t r = 0; r < count; ++r) {
    EdgeRange& range = ranges[r];
    const std::size_t start = r * slice;
    range.first_token = tokens;
    range.first_line = newlines;
    // Slices past valid may carry counts of bytes that finish_window did not take.
    if (start >= valid) continue;
    // "12 345 67 8 " in slices of four counts 2, 2 and 2 tokens; 345 and 67 cross a border, so the
    // sums before the slices are 0, 2 and 3, and the total is 4.
    tokens += read.tokens[r] - (goes_on(start) ? 1 : 0);
    newlines += read.newlines[r];
  }
  const std::int64_t total = tokens - (cut < valid ? 1 : 0);
  // Then those before each range's start.
  std::size_t begin = 0;
  for (std::size_t r = 1; r < count; ++r) {
    EdgeRange& range = ranges[r];
    const std::size_t start = r * slice;
    // A token longer than a slice carries begin past later starts, which leaves empty ranges
    // there.
    std::size_t at = std::min(std::max(begin, start), cut);
    while (at < cut && !is_space_fast(bytes[at])) ++at;
    const bool starts_here = at > start && !goes_on(start);
    range.first_token = at < cut ? range.first_token + (starts_here ? 1 : 0) : total;
    range.first_line = at < cut ? range.first_line : newlines;
    range.begin = begin = at;
  }
  ranges[0].begin = 0;
  for (std::size_t r = 0; r < count; ++r) {
    EdgeRange& range = ranges[r];
    const bool last = r + 1 == count;
    range.end = last ? cut : ranges[r + 1].begin;
    range.tokens = (last ? total : ranges[r + 1].first_token) - range.first_token;
    range.newlines = (last ? newlines : ranges[r + 1].first_line) - range.first_line;
  }
  for (EdgeRange& range : ranges) {
    // Done last, as the loop above subtracts positions relative to the window.
    range.first_token += tokens_before;
    range.first_line += line;
  }
  return total;
}

}  // namespace vorlin::internal

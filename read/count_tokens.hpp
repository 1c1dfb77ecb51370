// Counting the tokens and line breaks of a stretch of text, for the readers
// that share a file among threads: each thread counts its own stretch, and
// the counts tell every stretch's first token and line before any is parsed.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "read/bit_count.hpp"
#include "read/white_space.hpp"
#include "tree/line_steps.hpp"

namespace vorlin::internal {

// A share of a window of the file that one thread takes: bytes [begin, end)
// of the window, cut at white space so that no token straddles two ranges,
// with what its tokens and line breaks tell.
struct TokenRange {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::int64_t tokens = 0;
  long newlines = 0;
  std::int64_t first_token = 0;  // index among all the input's tokens
  long first_line = 0;           // line of the byte at begin
  LineSteps lines;               // of the edges whose first token is here
  long last_line = 0;            // of the last token the edges need, when here
  bool faulty = false;           // a token here is not what the common case has
};

#if defined(__SSE2__)
// 0xff for each of the 16 bytes that is white space, 0 for the rest.
inline __m128i space_bytes(__m128i x) {
  // '\t' to '\r' are 9 to 13: only they are below 5 once 9 is taken off
  // (wrapping round, unsigned).
  const __m128i shifted = _mm_sub_epi8(x, _mm_set1_epi8(9));
  const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(4)), shifted);
  return _mm_or_si128(controls, _mm_cmpeq_epi8(x, _mm_set1_epi8(' ')));
}

// Bit i of `spaces` and `newlines` for byte p[i], 0 <= i < 64: fewer
// operations than plain::classify_32, which also finds the digits.
inline void space_bits_64(const char* p, std::uint64_t& spaces, std::uint64_t& newlines) {
  spaces = 0;
  newlines = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const __m128i space = space_bytes(x);
    const __m128i newline = _mm_cmpeq_epi8(x, _mm_set1_epi8('\n'));
    spaces |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(space))} << (16 * i);
    newlines |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(newline))} << (16 * i);
  }
}
#endif

// The tokens and line breaks in [p, end), a token that starts at p counted.
inline void count_range(const char* p, const char* const end, std::int64_t& tokens,
                        long& newlines) {
  std::int64_t found = 0;
  long breaks = 0;
  bool in_token = false;
#if defined(__SSE2__)
  // A token starts where a byte that is not white space follows one that is.
  std::uint64_t carry = 0;  // 1 when the byte before the block is not white space
  for (; end - p >= 64; p += 64) {
    std::uint64_t spaces = 0;
    std::uint64_t line_breaks = 0;
    space_bits_64(p, spaces, line_breaks);
    const std::uint64_t solid = ~spaces;
    found += ones(solid & ~((solid << 1) | carry));
    breaks += ones(line_breaks);
    carry = solid >> 63;
  }
  in_token = carry != 0;
#endif
  for (; p < end; ++p) {
    const bool space = is_space_fast(*p);
    found += !space && !in_token;
    in_token = !space;
    breaks += *p == '\n';
  }
  tokens = found;
  newlines = breaks;
}

}  // namespace vorlin::internal

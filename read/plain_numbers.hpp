// Recognising plain numbers in place: a run of at most ten decimal digits,
// with an optional sign, that fits 32 bits and is followed by white space;
// and, where the machine has SSE2, three numbers at once, the shape nearly
// every edge line has: two such ids and a weight of up to 19 digits.
//
// A word (or a 32-byte block) is read at a time, with no bounds checks: the
// caller keeps a byte that is neither a digit nor white space (a NUL) after
// the text, and kReadAhead readable bytes after that. Anything else is refused and
// left for the general parser; tested against it on random text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "read/white_space.hpp"

namespace vorlin::internal::plain {

// Readable bytes a caller keeps past the NUL after its text: a word, or an
// edge's 32-byte block, may be read from any byte before the NUL.
inline constexpr std::size_t kReadAhead = 64;

// Bytes of an 8-byte little-endian word that are not ASCII digits, as their
// high bits.
inline std::uint64_t non_digits(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  const std::uint64_t low7 = word & (0x7f * kOnes);  // no carry leaves a byte below
  // High bit of low7 + 0x46 per byte: >= ':'; of low7 + 0x50: >= '0'.
  return (word | (low7 + 0x46 * kOnes) | ~(low7 + 0x50 * kOnes)) & (0x80 * kOnes);
}

// The value of the first `count` (1 to 8) digits of a word, first digit in
// the lowest byte: each step joins neighbouring groups of digits.
inline std::uint32_t digits_value(std::uint64_t word, unsigned count) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  // The digits' bytes borrow nothing, so what follows them cannot change
  // them; the shift drops it and leaves leading zeros.
  std::uint64_t v = (word - 0x30 * kOnes) << (64 - 8 * count);
  v = (v * 10 + (v >> 8)) & 0x00ff00ff00ff00ff;
  v = (v * 100 + (v >> 16)) & 0x0000ffff0000ffff;
  return static_cast<std::uint32_t>(v * 10000 + (v >> 32));
}

// White space below 64 as bits, for a test with no load, on a byte taken
// out of a register (in loops over bytes in memory the table of
// is_space_fast measures faster: bench/HISTORY.md, "Reading").
constexpr std::uint64_t kSpaceBits = [] {
  std::uint64_t bits = 0;
  for (unsigned c = 0; c < 64; ++c) bits |= std::uint64_t{is_space(static_cast<char>(c))} << c;
  return bits;
}();

inline bool is_space_byte(std::uint64_t c) {
  return ((kSpaceBits >> (c & 63)) & static_cast<std::uint64_t>(c < 64)) != 0;
}

// Moves `p` past white space, counting the line breaks.
inline void skip_space(const char*& p, long& newlines) {
  while (is_space_fast(*p)) newlines += *p++ == '\n';
}

// Takes the plain number at `p` (as the top of this file has it: digits with
// an optional sign, fitting 32 bits, then white space) and moves past it;
// false, leaving `p`, when there is none. The byte at `p` is then white space.
inline bool take_plain_number(const char*& p, std::int32_t& value) {
  // Each number's end is where the next one starts: the steps from one to the
  // next are kept to a few operations on one word, and the sign is a branch
  // (rarely taken) rather than a load the next address would wait for.
  const char* digits = p;
  bool negative = false;
  if (*p == '-' || *p == '+') {
    negative = *p == '-';
    ++digits;
  }
  std::uint64_t word;
  std::memcpy(&word, digits, sizeof word);
  const std::uint64_t stops = non_digits(word);
  // Only a whole token qualifies: white space after it. The NUL after the
  // bytes held is none, so a token the end of the buffer may cut is left.
  if (stops != 0) {  // fewer than eight digits, the usual case: done in one go
    const unsigned bit = static_cast<unsigned>(__builtin_ctzll(stops));
    const unsigned count = bit / 8;
    if (count == 0 || !is_space_byte((word >> (bit - 7)) & 0xff)) return false;
    const auto magnitude = static_cast<std::int32_t>(digits_value(word, count));  // < 10^7
    value = negative ? -magnitude : magnitude;
    p = digits + count;
    return true;
  }
  const char* q = digits;
  std::uint64_t magnitude = 0;  // wraps harmlessly past 19 digits: refused below
  while (static_cast<unsigned>(static_cast<unsigned char>(*q)) - unsigned{'0'} <= 9) {
    magnitude = magnitude * 10 + static_cast<unsigned>(*q++ - '0');
  }
  if (q - digits > 10 || !is_space_fast(*q)) return false;
  const std::int64_t signed_value =
      negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  if (signed_value < INT32_MIN || signed_value > INT32_MAX) return false;
  value = static_cast<std::int32_t>(signed_value);
  p = q;
  return true;
}

#if defined(__SSE2__)

// Bit i of each mask stands for byte p[i], 0 <= i < 32.
struct ByteClasses {
  std::uint64_t digits;
  std::uint64_t spaces;
  std::uint64_t newlines;
};

inline ByteClasses classify_32(const char* p) {
  ByteClasses classes{};
  for (int half = 0; half < 2; ++half) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * half));
    // Signed compares: bytes from 0x80 up are negative, so neither digits
    // nor white space.
    const __m128i digits = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('0' - 1)),
                                         _mm_cmplt_epi8(x, _mm_set1_epi8('9' + 1)));
    const __m128i controls = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('\t' - 1)),
                                           _mm_cmplt_epi8(x, _mm_set1_epi8('\r' + 1)));
    const __m128i spaces = _mm_or_si128(controls, _mm_cmpeq_epi8(x, _mm_set1_epi8(' ')));
    const __m128i newlines = _mm_cmpeq_epi8(x, _mm_set1_epi8('\n'));
    const int shift = 16 * half;
    classes.digits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(digits))} << shift;
    classes.spaces |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(spaces))} << shift;
    classes.newlines |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(newlines))}
                        << shift;
  }
  return classes;
}

// Line breaks among the bits of `breaks`; there are seldom any, so they are
// counted one at a time (the machine may lack a population count).
inline long count_bits(std::uint64_t breaks) {
  long count = 0;
  for (; breaks != 0; breaks &= breaks - 1) ++count;
  return count;
}

inline std::uint64_t below(unsigned bit) {
  return (std::uint64_t{1} << bit) - 1;
}

inline unsigned lowest_bit(std::uint64_t mask) {
  return static_cast<unsigned>(__builtin_ctzll(mask));
}

// Where take_plain_triple found the numbers, in bytes from `p`, and the line
// breaks before each.
struct TriplePlaces {
  unsigned start[3];
  unsigned end[3];
  long breaks_before[3];
};

// The value of a run of one to nineteen digits at `p`, which fits 64 bits
// unsigned: past eight, the last eight are a word of their own, and past
// sixteen the eight before them.
inline std::uint64_t run_value(const char* p, unsigned count) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if (count <= 8) return digits_value(word, count);
  std::uint64_t last;
  std::memcpy(&last, p + count - 8, sizeof last);
  if (count <= 16) {
    return std::uint64_t{digits_value(word, count - 8)} * 100000000 + digits_value(last, 8);
  }
  std::uint64_t middle;
  std::memcpy(&middle, p + count - 16, sizeof middle);
  return (std::uint64_t{digits_value(word, count - 16)} * 100000000 + digits_value(middle, 8)) *
             100000000 +
         digits_value(last, 8);
}

// The usual edge: two ids of one to ten digits that fit 32 bits and a
// weight of one to nineteen that fits 64, none signed, each followed by
// white space, all within the 32 bytes from `p` (ids spread over all 31
// bits have ten digits; weights past 32 bits, eleven to nineteen, were read
// a byte at a time by the general parser, which took three times as long
// over a tree of 10^7 vertices). Where each number ends and the next
// starts is found from masks of the block, a few operations on registers
// per number rather than a load and test per byte. False when the bytes
// are not such an edge.
inline bool take_plain_triple(const char* p, std::int32_t* ids, std::int64_t& weight,
                              TriplePlaces& places) {
  const ByteClasses c = classify_32(p);
  // Past the block the masks read as neither digits nor white space, so
  // every run found below ends by byte 32.
  const std::uint64_t non_digits = ~c.digits;
  const std::uint64_t non_spaces = ~c.spaces;
  const unsigned end1 = lowest_bit(non_digits);
  const unsigned start2 = end1 + lowest_bit(non_spaces >> end1);
  const unsigned end2 = start2 + lowest_bit(non_digits >> start2);
  const unsigned start3 = end2 + lowest_bit(non_spaces >> end2);
  const unsigned end3 = start3 + lowest_bit(non_digits >> start3);
  // Each run of digits 1 to 10 long (19 the weight; an empty one wraps
  // round), and white space after each: a run that ends at byte 32 is not
  // known to end there, and the masks have no white space from there on.
  const bool plain = (end1 - 1 < 10) & (end2 - start2 - 1 < 10) & (end3 - start3 - 1 < 19) &
                     (start2 > end1) & (start3 > end2) & (((c.spaces >> end3) & 1) != 0);
  if (!plain) return false;
  places = {{0, start2, start3}, {end1, end2, end3}, {0, 0, 0}};
  std::uint64_t wide[3];
  for (int k = 0; k < 3; ++k) {
    wide[k] = run_value(p + places.start[k], places.end[k] - places.start[k]);
  }
  if ((wide[0] | wide[1]) > INT32_MAX || wide[2] > INT64_MAX) return false;
  for (int k = 0; k < 2; ++k) ids[k] = static_cast<std::int32_t>(wide[k]);
  weight = static_cast<std::int64_t>(wide[2]);
  const std::uint64_t breaks = c.newlines & below(start3);
  if (breaks != 0) {  // seldom: an edge is mostly on one line
    places.breaks_before[1] = count_bits(breaks & below(start2));
    places.breaks_before[2] = count_bits(breaks);
  }
  return true;
}

#endif

}  // namespace vorlin::internal::plain

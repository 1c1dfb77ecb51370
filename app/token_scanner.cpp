#include "app/token_scanner.hpp"

#include <algorithm>
#include <cstring>

namespace vorlin {

TokenScanner::TokenScanner(Refill refill, std::size_t chunk)
    : refill_(std::move(refill)), buffer_(kCarry + chunk + 1 + kPadding, '\0'), chunk_(chunk) {}

TokenScanner TokenScanner::over_text(std::string_view text, std::size_t chunk) {
  return TokenScanner(
      [text, at = std::size_t{0}](char* buffer, std::size_t capacity) mutable {
        const std::size_t got = std::min(capacity, text.size() - at);
        std::memcpy(buffer, text.data() + at, got);
        at += got;
        return got;
      },
      chunk);
}

bool TokenScanner::fill() {
  if (at_end_) return false;
  // Keep the unconsumed bytes (a token cut by the chunk border) at the front.
  const std::size_t kept = end_ - begin_;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, kept);
    begin_ = 0;
    end_ = kept;
  }
  const std::size_t need = end_ + chunk_ + 1 + kPadding;
  if (buffer_.size() < need) {
    // Only a token longer than kCarry gets here: grow to fit, not double.
    buffer_.reserve(need);
    buffer_.resize(need);
  }
  const std::size_t got = refill_(buffer_.data() + end_, chunk_);
  end_ += got;
  buffer_[end_] = '\0';
  if (got == 0) at_end_ = true;
  return got != 0;
}

void TokenScanner::skip_rest_of_token() {
  // Keep the first kMaxToken bytes at the front and read past the rest
  // without holding it.
  cut_ = true;
  if (buffer_.size() < kMaxToken + chunk_ + 1 + kPadding) {
    buffer_.resize(kMaxToken + chunk_ + 1 + kPadding);
  }
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, kMaxToken);
    begin_ = 0;
  }
  for (;;) {
    end_ = kMaxToken;
    const std::size_t got = at_end_ ? 0 : refill_(buffer_.data() + end_, chunk_);
    if (got == 0) {
      at_end_ = true;
      buffer_[end_] = '\0';
      return;
    }
    std::size_t at = end_;
    while (at < end_ + got && !is_space_fast(buffer_[at])) ++at;
    if (at < end_ + got) {
      // Keep what follows the token for the next call.
      std::memmove(buffer_.data() + kMaxToken, buffer_.data() + at, end_ + got - at);
      end_ = kMaxToken + (end_ + got - at);
      buffer_[end_] = '\0';
      return;
    }
  }
}

namespace {

// Bytes of an 8-byte little-endian word that are not ASCII digits, as their
// high bits.
std::uint64_t non_digits(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  const std::uint64_t low7 = word & (0x7f * kOnes);  // no carry leaves a byte below
  // High bit of low7 + 0x46 per byte: >= ':'; of low7 + 0x50: >= '0'.
  return (word | (low7 + 0x46 * kOnes) | ~(low7 + 0x50 * kOnes)) & (0x80 * kOnes);
}

// The value of the first `count` (1 to 8) digits of a word, first digit in
// the lowest byte: each step joins neighbouring groups of digits.
std::uint32_t digits_value(std::uint64_t word, unsigned count) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  // The digits' bytes borrow nothing, so what follows them cannot change
  // them; the shift drops it and leaves leading zeros.
  std::uint64_t v = (word - 0x30 * kOnes) << (64 - 8 * count);
  v = (v * 10 + (v >> 8)) & 0x00ff00ff00ff00ff;
  v = (v * 100 + (v >> 16)) & 0x0000ffff0000ffff;
  return static_cast<std::uint32_t>(v * 10000 + (v >> 32));
}

}  // namespace

namespace {

// White space below 64 as bits, for a test with no load.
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

// Takes the plain number at `p` (see next_plain_number) and moves past it;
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

}  // namespace

std::string_view TokenScanner::next_plain_number(std::int32_t& value) {
  // No bounds checks: the NUL kept after the last byte held stops the loops,
  // and kPadding readable bytes follow it for the word-wide reads.
  const char* const data = buffer_.data();
  const char* p = data + begin_;
  long newlines = 0;
  skip_space(p, newlines);
  position_line_ += newlines;
  begin_ = static_cast<std::size_t>(p - data);
  const char* const start = p;
  if (!take_plain_number(p, value)) return {};
  begin_ = static_cast<std::size_t>(p - data);
  line_ = position_line_;
  cut_ = false;
  return {start, static_cast<std::size_t>(p - start)};
}

bool TokenScanner::next_plain_numbers(std::int32_t* values, int count, long& first_line) {
  const char* const data = buffer_.data();
  const char* p = data + begin_;
  long newlines = 0;
  long first_newlines = 0;
  for (int k = 0; k < count; ++k) {
    skip_space(p, newlines);
    if (k == 0) first_newlines = newlines;
    if (!take_plain_number(p, values[k])) return false;
  }
  first_line = position_line_ + first_newlines;
  position_line_ += newlines;
  line_ = position_line_;
  begin_ = static_cast<std::size_t>(p - data);
  cut_ = false;
  return true;
}

std::string_view TokenScanner::next() {
  for (;;) {
    while (begin_ < end_ && is_space_fast(buffer_[begin_])) {
      if (buffer_[begin_] == '\n') ++position_line_;
      ++begin_;
    }
    if (begin_ < end_) break;
    if (!fill()) return {};  // the end keeps the last token's line
  }
  std::size_t stop = begin_;
  cut_ = false;
  for (;;) {
    while (stop < end_ && !is_space_fast(buffer_[stop])) ++stop;
    if (stop < end_) break;
    const std::size_t offset = stop - begin_;
    if (offset >= kMaxToken) {
      skip_rest_of_token();
      stop = begin_ + kMaxToken;
      break;
    }
    const bool more = fill();  // moves the token to the front of the buffer
    stop = begin_ + offset;
    if (!more) break;
  }
  if (stop - begin_ > kMaxToken) cut_ = true;
  const std::string_view token(buffer_.data() + begin_, std::min(stop - begin_, kMaxToken));
  line_ = position_line_;
  begin_ = stop;
  return token;
}

}  // namespace vorlin

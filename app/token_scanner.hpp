// Splits a byte stream into white-space-separated tokens, as scanf's
// conversions see them, and tracks the line each token starts on.
//
// The stream is pulled in chunks as tokens are asked for, so nothing past the
// last token taken is ever read beyond the current chunk.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace vorlin {

class TokenScanner {
 public:
  // Fills up to `capacity` bytes at `buffer`; returns how many, 0 at the end.
  // Reports a read error by throwing.
  using Refill = std::function<std::size_t(char* buffer, std::size_t capacity)>;

  explicit TokenScanner(Refill refill, std::size_t chunk = 1 << 18);

  // A scanner over text in memory, handed out `chunk` bytes at a time; the
  // text must outlive the scanner.
  static TokenScanner over_text(std::string_view text, std::size_t chunk = 1 << 18);

  // The next token, or an empty view at the end of the stream. The view stays
  // valid until the next call.
  std::string_view next();

  // The common case made fast: when the next token is a plain decimal
  // number of at most ten digits that fits 32 bits and lies wholly in the
  // buffer, takes it, stores it in `value` and returns its text. Otherwise
  // returns an empty view and leaves the token for `next`.
  std::string_view next_plain_number(std::int32_t& value);

  // The next `count` tokens at once, when every one is a number that
  // next_plain_number would take; otherwise takes none and returns false.
  // `first_line` gets the line of the first.
  bool next_plain_numbers(std::int32_t* values, int count, long& first_line);

  // Where the scanner stands, to go back to with `rewind` while no call to
  // `next` has come in between (which may move the bytes held).
  struct Mark {
    std::size_t begin;
    long line;
    long position_line;
    bool cut;
  };
  Mark mark() const { return {begin_, line_, position_line_, cut_}; }
  void rewind(const Mark& m) {
    begin_ = m.begin;
    line_ = m.line;
    position_line_ = m.position_line;
    cut_ = m.cut;
  }

  // Whether the token `next` returned last was longer than kMaxToken bytes
  // and is cut to its first kMaxToken; the rest of it was skipped.
  bool cut() const { return cut_; }

  // No number needs more; a longer token is cut rather than held whole.
  static constexpr std::size_t kMaxToken = 1 << 20;

  // The line of the token `next` returned last, which after the end of the
  // stream is where a missing token is reported (1 before any token).
  long line() const { return line_; }

 private:
  // Bytes kept readable past the NUL after the last byte held, so that
  // numbers can be read a word, and an edge a block of 32 bytes, at a time.
  static constexpr std::size_t kPadding = 64;
  // Room for the start of a token that a refill has to carry over, so that
  // the buffer need not grow for one.
  static constexpr std::size_t kCarry = 256;

  bool fill();  // false at the end of the stream
  void skip_rest_of_token();

  Refill refill_;
  std::vector<char> buffer_;
  std::size_t chunk_;
  std::size_t begin_ = 0;   // first unconsumed byte
  std::size_t end_ = 0;     // one past the last byte held
  long line_ = 1;           // line of the last token returned
  long position_line_ = 1;  // line of the byte at begin_
  bool at_end_ = false;
  bool cut_ = false;
};

// White space as the C locale's isspace sees it.
constexpr bool is_space(char c) {
  return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// is_space as a table: one load per byte in the scanner's loops.
inline constexpr auto kSpaceTable = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = is_space(static_cast<char>(c));
  return table;
}();

inline bool is_space_fast(char c) {
  return kSpaceTable[static_cast<unsigned char>(c)];
}

}  // namespace vorlin

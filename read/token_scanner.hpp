// Splits a byte stream into white-space-separated tokens, as scanf's
// conversions see them, reads them as signed 32- or 64-bit decimal numbers, and
// tracks the line each token starts on.
//
// The stream is pulled as tokens are asked for, with whatever each read
// returns: nothing past the chunk that holds the last token taken is read,
// and a pipe whose writer has sent the last token (and the white space after
// it) is not waited on for more. Memory follows the bytes held: the chunk,
// and at most one edge's tokens carried over from the chunk before, each
// stopped at kMaxToken + 1 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "read/plain_numbers.hpp"

namespace vorlin::internal {

class TokenScanner {
 public:
  // Fills up to `capacity` bytes at `buffer` with what the stream has (at
  // least one byte, unless at its end); returns how many, 0 at the end.
  // Reports a read error by throwing.
  using Refill = std::function<std::size_t(char* buffer, std::size_t capacity)>;

  explicit TokenScanner(Refill refill, std::size_t chunk = 1 << 18);

  // A scanner over text in memory, handed out `chunk` bytes at a time; the
  // text must outlive the scanner.
  static TokenScanner over_text(std::string_view text, std::size_t chunk = 1 << 18);

  // No number needs more; a longer token is refused once this many bytes and
  // one more are seen, without reading the rest of it.
  static constexpr std::size_t kMaxToken = 1 << 20;

  struct Number {
    enum class Status {
      ok,            // `value` holds it
      end,           // no token is left
      not_a_number,  // not an optional sign and digits
      out_of_range,  // digits, but outside the signed range of `bits` bits
      too_long,      // more than kMaxToken bytes; `text` holds the first kMaxToken
    };
    Status status = Status::end;
    std::int64_t value = 0;
    // The token, valid until the next call; empty at the end.
    std::string_view text;
    // The token's line; at the end, the last token's (1 before any token).
    long line = 1;
    // The width the number was read for: 32 or 64.
    int bits = 32;
  };

  // The next token as a number of 32 or 64 bits. After a token that is too
  // long the scanner stands at the end of the stream.
  Number next_int32();
  Number next_int64();

  // The next token as it is, with status ok, end or too_long: a vertex's
  // name (read_names.hpp).
  Number next_word() {
    const Token token = next_token();
    if (token.length == 0) return {Number::Status::end, 0, {}, line_};
    const std::string_view text(buffer_.data() + token.at, token.length);
    return {token.too_long ? Number::Status::too_long : Number::Status::ok, 0, text, line_};
  }

  // An edge's three numbers: two vertex ids of 32 bits and a weight of 64.
  struct EdgeNumbers {
    std::int32_t ids[2];
    std::int64_t weight;
    long line;           // of the first
    int stopped_at = 3;  // where the edge stopped, when before its end
    Number stop;         // that token: not a number, or a vertex id below 1
    bool complete() const { return stopped_at == 3; }
  };

  // The next three tokens as an edge's numbers. Stops at the first that is
  // not a number, or is a vertex id below 1, as no edge can then follow.
  EdgeNumbers next_edge() {
    EdgeNumbers edge;
    if (take_plain_edge(edge)) return edge;
    return next_edge_one_by_one();
  }

  // Before the first token: the bytes held from the stream's start, read
  // for as long as `wants_more` says so of them and the stream has more.
  // Reading them takes nothing: the tokens start from the first byte still.
  template <typename WantsMore>
  std::string_view head(WantsMore wants_more) {
    while (begin_ == 0 && wants_more(std::string_view(buffer_.data(), end_)) && fill()) {
    }
    return {buffer_.data(), end_};
  }

  // The line of the last token taken (1 before any).
  long line() const { return line_; }

  // Bytes taken from the stream so far.
  std::uint64_t bytes_read() const { return bytes_read_; }

 private:
  // Room for the start of a token that a refill has to carry over, so that
  // the buffer need not grow for one.
  static constexpr std::size_t kCarry = 256;
  static constexpr std::size_t kUnpinned = SIZE_MAX;

  // Where the next token lies in the buffer; its length is 0 at the end.
  struct Token {
    std::size_t at;
    std::size_t length;
    bool too_long;
  };

  bool fill();  // false at the end of the stream
  // Moves past white space to the next token and past it.
  Token next_token();
  // The plain number at begin_ when it lies wholly in the buffer, taken.
  bool take_plain(Number& number);
  Number number_from(const Token& token, int bits);
  EdgeNumbers next_edge_one_by_one();

  // Moves past the white space in the bytes held, counting its lines, and
  // returns where begin_ now is. No bounds checks: the NUL kept after the
  // last byte held stops it, and plain::kReadAhead readable bytes follow
  // that for the word-wide reads of what comes next.
  const char* skip_space_held() {
    const char* p = buffer_.data() + begin_;
    long newlines = 0;
    plain::skip_space(p, newlines);
    position_line_ += newlines;
    begin_ = static_cast<std::size_t>(p - buffer_.data());
    return p;
  }

  // The usual edge, three plain numbers in the bytes held, taken at once.
  bool take_plain_edge([[maybe_unused]] EdgeNumbers& edge) {
#if defined(__SSE2__)
    const char* const p = skip_space_held();
    plain::TriplePlaces places;
    // An id of 0 stops the edge: left to the general path.
    if (!plain::take_plain_triple(p, edge.ids, edge.weight, places) || edge.ids[0] == 0 ||
        edge.ids[1] == 0) {
      return false;
    }
    edge.line = position_line_;
    position_line_ += places.breaks_before[2];
    line_ = position_line_;
    begin_ = static_cast<std::size_t>(p + places.end[2] - buffer_.data());
    return true;
#else
    return false;
#endif
  }

  Refill refill_;
  std::vector<char> buffer_;
  std::size_t chunk_;
  std::size_t begin_ = 0;        // first unconsumed byte
  std::size_t end_ = 0;          // one past the last byte held
  std::size_t pin_ = kUnpinned;  // bytes from here on survive a refill
  long line_ = 1;                // line of the last token taken
  long position_line_ = 1;       // line of the byte at begin_
  std::uint64_t bytes_read_ = 0;
  bool at_end_ = false;
};

}  // namespace vorlin::internal

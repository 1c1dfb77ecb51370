/*
 * Turns bytes pulled through refill_ into tokens and signed numbers. The bytes in [begin_, end_)
 * of buffer_ are held but not yet consumed; fill moves them to the front and appends a chunk. The
 * number readers first try take_plain on the bytes held, and on a miss go through next_token,
 * which may refill, and then number_from. A refill can shift or reallocate the bytes, so positions
 * are kept as offsets.
 */
#include "read/token_scanner.hpp"

#include <algorithm>
#include <cstring>

#include "read/parse_int.hpp"

namespace vorlin::internal {

TokenScanner::TokenScanner(Refill refill, std::size_t chunk)
    : refill_(std::move(refill)),
      buffer_(kCarry + chunk + 1 + plain::kReadAhead, '\0'),
      chunk_(chunk) {}

TokenScanner TokenScanner::over_text(std::string_view text, std::size_t chunk) {
  return TokenScanner(
      [text, at = std::size_t{0}](char* buffer, std::size_t capacity) mutable {
        // The position stops at text.size(), so the subtraction cannot wrap, and the 0 that then
        // comes back is what fill takes for the end: ten bytes in chunks of four go out as 4, 4,
        // 2, 0.
        const std::size_t got = std::min(capacity, text.size() - at);
        std::memcpy(buffer, text.data() + at, got);
        at += got;
        return got;
      },
      chunk);
}

bool TokenScanner::fill() {
  if (at_end_) return false;
  // Keep the unconsumed bytes (a token cut by the chunk border), and those
  // pinned, at the front.
  const std::size_t keep = std::min(begin_, pin_);
  if (keep > 0) {
    std::memmove(buffer_.data(), buffer_.data() + keep, end_ - keep);
    begin_ -= keep;
    end_ -= keep;
    if (pin_ != kUnpinned) pin_ -= keep;
  }
  const std::size_t need = end_ + chunk_ + 1 + plain::kReadAhead;
  if (buffer_.size() < need) {
    // Only a token longer than kCarry gets here: grow to fit, not double.
    buffer_.reserve(need);
    buffer_.resize(need);
  }
  const std::size_t got = refill_(buffer_.data() + end_, chunk_);
  end_ += got;
  bytes_read_ += got;
  // The memmove leaves the old NUL behind, so one is written even when nothing came in;
  // skip_space_held has no bounds check and relies on it.
  buffer_[end_] = '\0';
  if (got == 0) at_end_ = true;
  return got != 0;
}

TokenScanner::Token TokenScanner::next_token() {
  for (;;) {
    while (begin_ < end_ && is_space_fast(buffer_[begin_])) {
      if (buffer_[begin_] == '\n') ++position_line_;
      ++begin_;
    }
    if (begin_ < end_) break;
    if (!fill()) return {begin_, 0, false};  // the end keeps the last token's line
  }
  line_ = position_line_;
  std::size_t stop = begin_;
  for (;;) {
    // One byte past the limit tells a token of kMaxToken bytes, which is
    // taken, from a longer one, whatever the chunks.
    const std::size_t limit = std::min(end_, begin_ + kMaxToken + 1);
    while (stop < limit && !is_space_fast(buffer_[stop])) ++stop;
    if (stop - begin_ > kMaxToken) {
      // The rest of it is not read: it may never end (/dev/zero).
      const Token token{begin_, kMaxToken, true};
      // With nothing left to consume and at_end_ set, later calls report the end, and no refill
      // disturbs the token's bytes.
      begin_ = end_;
      at_end_ = true;
      return token;
    }
    if (stop < end_) break;
    // The offset outlives the refill, which shifts begin_. When no more bytes come, the stream's
    // end closes the token.
    const std::size_t offset = stop - begin_;
    const bool more = fill();  // moves the token to the front of the buffer
    stop = begin_ + offset;
    if (!more) break;
  }
  const Token token{begin_, stop - begin_, false};
  begin_ = stop;
  return token;
}

TokenScanner::Number TokenScanner::number_from(const Token& token, int bits) {
  using Status = Number::Status;
  if (token.length == 0) return {Status::end, 0, {}, line_, bits};
  const std::string_view text(buffer_.data() + token.at, token.length);
  if (token.too_long) return {Status::too_long, 0, text, line_, bits};
  Number number{Status::ok, 0, text, line_, bits};
  std::int32_t narrow = 0;
  const Parsed parsed = bits == 32 ? parse_int32(text, narrow) : parse_int64(text, number.value);
  if (bits == 32) number.value = narrow;
  switch (parsed) {
    case Parsed::ok:
      break;
    case Parsed::not_a_number:
      number.status = Status::not_a_number;
      break;
    case Parsed::out_of_range:
      number.status = Status::out_of_range;
      break;
  }
  return number;
}

bool TokenScanner::take_plain(Number& number) {
  // White space skipped here stays skipped, with its lines counted, even when the number is not
  // plain: next_token then goes on from the token itself and counts no line twice.
  const char* const start = skip_space_held();
  const char* p = start;
  std::int32_t value = 0;
  if (!plain::take_plain_number(p, value)) return false;
  begin_ = static_cast<std::size_t>(p - buffer_.data());
  line_ = position_line_;
  number = {Number::Status::ok, value, {start, static_cast<std::size_t>(p - start)}, line_};
  return true;
}

TokenScanner::Number TokenScanner::next_int32() {
  Number number;
  if (take_plain(number)) return number;
  return number_from(next_token(), 32);
}

TokenScanner::Number TokenScanner::next_int64() {
  Number number;
  if (take_plain(number)) {
    // take_plain leaves bits at its default of 32.
    number.bits = 64;
    return number;
  }
  return number_from(next_token(), 64);
}

TokenScanner::EdgeNumbers TokenScanner::next_edge_one_by_one() {
  EdgeNumbers edge;
  for (int k = 0; k < 3; ++k) {
    const Number number = k < 2 ? next_int32() : next_int64();
    if (k == 0) edge.line = number.line;
    // From "3 0 7" the 0 parses but is below 1, so stopped_at is 1, stop holds the 0 and the 7
    // stays unread. The weight is then not set, so callers must check complete() first. A weight
    // itself may be zero or negative.
    if (number.status != Number::Status::ok || (k < 2 && number.value < 1)) {
      edge.stopped_at = k;
      edge.stop = number;
      break;
    }
    if (k < 2) {
      edge.ids[k] = static_cast<std::int32_t>(number.value);
    } else {
      edge.weight = number.value;
    }
  }
  return edge;
}

}  // namespace vorlin::internal

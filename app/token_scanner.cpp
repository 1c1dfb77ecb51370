#include "app/token_scanner.hpp"

#include <algorithm>
#include <cstring>

#include "app/plain_numbers.hpp"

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

std::string_view TokenScanner::next_plain_number(std::int32_t& value) {
  // No bounds checks: the NUL kept after the last byte held stops the loops,
  // and kPadding readable bytes follow it for the word-wide reads.
  const char* const data = buffer_.data();
  const char* p = data + begin_;
  long newlines = 0;
  plain::skip_space(p, newlines);
  position_line_ += newlines;
  begin_ = static_cast<std::size_t>(p - data);
  const char* const start = p;
  if (!plain::take_plain_number(p, value)) return {};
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
#if defined(__SSE2__)
  if (count == 3) {
    plain::skip_space(p, newlines);
    std::size_t end = 0;
    long inside = 0;
    if (plain::take_plain_triple(p, values, end, inside)) {
      first_line = position_line_ + newlines;
      position_line_ += newlines + inside;
      line_ = position_line_;
      begin_ = static_cast<std::size_t>(p + end - data);
      cut_ = false;
      return true;
    }
    p = data + begin_;
    newlines = 0;
  }
#endif
  for (int k = 0; k < count; ++k) {
    plain::skip_space(p, newlines);
    if (k == 0) first_newlines = newlines;
    if (!plain::take_plain_number(p, values[k])) return false;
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

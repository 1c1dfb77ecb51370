#include "app/token_scanner.hpp"

#include <algorithm>
#include <cstring>

namespace vorlin {

TokenScanner::TokenScanner(Refill refill, std::size_t chunk)
    : refill_(std::move(refill)), buffer_(chunk), chunk_(chunk) {}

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
  if (buffer_.size() - end_ < chunk_) buffer_.resize(end_ + chunk_);
  const std::size_t got = refill_(buffer_.data() + end_, chunk_);
  if (got == 0) {
    at_end_ = true;
    return false;
  }
  end_ += got;
  return true;
}

void TokenScanner::skip_rest_of_token() {
  // Keep the first kMaxToken bytes at the front and read past the rest
  // without holding it.
  cut_ = true;
  if (buffer_.size() < kMaxToken + chunk_) buffer_.resize(kMaxToken + chunk_);
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, kMaxToken);
    begin_ = 0;
  }
  for (;;) {
    end_ = kMaxToken;
    const std::size_t got = at_end_ ? 0 : refill_(buffer_.data() + end_, buffer_.size() - end_);
    if (got == 0) {
      at_end_ = true;
      return;
    }
    std::size_t at = end_;
    while (at < end_ + got && !is_space(buffer_[at])) ++at;
    if (at < end_ + got) {
      // Keep what follows the token for the next call.
      std::memmove(buffer_.data() + kMaxToken, buffer_.data() + at, end_ + got - at);
      end_ = kMaxToken + (end_ + got - at);
      return;
    }
  }
}

std::string_view TokenScanner::next() {
  for (;;) {
    while (begin_ < end_ && is_space(buffer_[begin_])) {
      if (buffer_[begin_] == '\n') ++position_line_;
      ++begin_;
    }
    if (begin_ < end_) break;
    if (!fill()) return {};  // the end keeps the last token's line
  }
  std::size_t stop = begin_;
  cut_ = false;
  for (;;) {
    while (stop < end_ && !is_space(buffer_[stop])) ++stop;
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

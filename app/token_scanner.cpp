#include "app/token_scanner.hpp"

#include <cstring>

namespace vorlin {

TokenScanner::TokenScanner(Refill refill, std::size_t chunk)
    : refill_(std::move(refill)), buffer_(chunk), chunk_(chunk) {}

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
  for (;;) {
    while (stop < end_ && !is_space(buffer_[stop])) ++stop;
    if (stop < end_) break;
    const std::size_t offset = stop - begin_;
    if (!fill()) break;
    stop = begin_ + offset;
  }
  const std::string_view token(buffer_.data() + begin_, stop - begin_);
  line_ = position_line_;
  begin_ = stop;
  return token;
}

}  // namespace vorlin

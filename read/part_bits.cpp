#include "read/part_bits.hpp"

#include <sys/mman.h>

#include <utility>

namespace vorlin::internal {

PartBits::PartBits(std::size_t cap) {
  if (cap == 0) return;
  void* const room = ::mmap(nullptr, cap * sizeof(std::uint64_t), PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return;
  words_ = static_cast<std::uint64_t*>(room);
  cap_ = cap;
}

PartBits::~PartBits() {
  if (words_ != nullptr) ::munmap(words_, cap_ * sizeof(std::uint64_t));
}

PartBits::PartBits(PartBits&& other) noexcept
    : words_(std::exchange(other.words_, nullptr)),
      cap_(std::exchange(other.cap_, 0)),
      most_(other.most_),
      count_(other.count_),
      fits_(other.fits_) {}

PartBits& PartBits::operator=(PartBits&& other) noexcept {
  if (this != &other) {
    PartBits gone(std::move(*this));
    words_ = std::exchange(other.words_, nullptr);
    cap_ = std::exchange(other.cap_, 0);
    most_ = other.most_;
    count_ = other.count_;
    fits_ = other.fits_;
  }
  return *this;
}

}  // namespace vorlin::internal

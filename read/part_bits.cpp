#include "read/part_bits.hpp"

#include <sys/mman.h>

#include <utility>

namespace vorlin::internal {
namespace {

// Room from which the bits are faulted in 2 MiB at a time: a run with half
// of 10^7 vertices listed took 5,600 page faults of 4 KiB with the threads'
// bits in small pages, 1,300 in huge ones, where the run without the list
// took 460. Below two huge pages one would be most of the room, where a
// part of a smaller list touches a fraction of it.
constexpr std::size_t kHugeRoom = std::size_t{4} << 20;

}  // namespace

PartBits::PartBits(std::size_t cap) {
  if (cap == 0) return;
  void* const room = ::mmap(nullptr, cap * sizeof(std::uint64_t), PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return;
  if (cap * sizeof(std::uint64_t) >= kHugeRoom) {
    ::madvise(room, cap * sizeof(std::uint64_t), MADV_HUGEPAGE);
  }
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

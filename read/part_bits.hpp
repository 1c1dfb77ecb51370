// The bits of the ids that one thread's part of a list has read, in pages
// mapped for them alone (huge ones for a large list), as many as the list
// may take: the pages are touched only as far as the ids reach, read as
// zeros until then, and go back to the system with the part. On the heap,
// grown as the ids needed, they were cleared by the thread, touched twice
// over in their growth, and left their room in the heap beside the tree's
// tables.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "util/quantities.hpp"

namespace vorlin::internal {

class PartBits {
 public:
  PartBits() = default;
  // Room for `cap` words, or none when it cannot be had: every id then
  // falls outside.
  explicit PartBits(std::size_t cap);
  ~PartBits();
  PartBits(PartBits&& other) noexcept;
  PartBits& operator=(PartBits&& other) noexcept;
  PartBits(const PartBits&) = delete;
  PartBits& operator=(const PartBits&) = delete;

  void take(VertexId id) {
    const auto at = static_cast<std::size_t>(id);
    most_ = std::max(most_, id);
    ++count_;
    if (at / 64 >= cap_) {
      fits_ = false;
      return;
    }
    words_[at / 64] |= std::uint64_t{1} << (at % 64);
  }

  // Word `w` of the bits. Precondition: fits(), and w is at most most() / 64.
  std::uint64_t word(std::size_t w) const { return words_[w]; }
  VertexId most() const { return most_; }
  std::size_t count() const { return count_; }
  // Whether every id taken is in the bits.
  bool fits() const { return fits_; }

 private:
  std::uint64_t* words_ = nullptr;
  std::size_t cap_ = 0;
  VertexId most_ = 0;
  std::size_t count_ = 0;
  bool fits_ = true;
};

}  // namespace vorlin::internal

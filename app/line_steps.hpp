// The line each edge starts on, kept for faults found only once every edge
// is read (a cycle): as steps from the edge before, 4 bytes an edge. Steps of
// 2^32 - 1 lines and more (blank lines can be had for the asking) are kept
// whole on the side, so every line stays exact.
#pragma once

#include <cstdint>
#include <vector>

namespace vorlin {

class LineSteps {
 public:
  // Records the next edge's line; lines never go down.
  void add(long line) {
    const auto step = static_cast<std::uint64_t>(line - last_);
    last_ = line;
    if (step < kLong) {
      steps_.push_back(static_cast<std::uint32_t>(step));
    } else {
      steps_.push_back(kLong);
      long_steps_.push_back(step);
    }
  }

  void reserve(std::size_t edges) { steps_.reserve(edges); }

  // The lines of the edges, first to last.
  class Cursor {
   public:
    explicit Cursor(const LineSteps& steps) : steps_(steps) {}
    long next() {
      const std::uint32_t step = steps_.steps_[at_++];
      line_ += static_cast<long>(step == kLong ? steps_.long_steps_[long_at_++] : step);
      return line_;
    }

   private:
    const LineSteps& steps_;
    std::size_t at_ = 0;
    std::size_t long_at_ = 0;
    long line_ = 0;
  };

 private:
  static constexpr std::uint32_t kLong = UINT32_MAX;
  std::vector<std::uint32_t> steps_;
  std::vector<std::uint64_t> long_steps_;
  long last_ = 0;
};

}  // namespace vorlin

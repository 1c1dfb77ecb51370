// The line each edge starts on, kept for faults found only once every edge
// is read (a cycle). Nearly every file puts each edge on a line of its own,
// one line after the one before: while the lines keep to that, only the
// first edge's line and the count are kept, nothing an edge. The first edge
// that does not (a blank line, two edges on one line) turns the record into
// a byte an edge, the step from the edge before; steps of 255 lines and more
// (blank lines can be had for the asking) are kept whole on the side, so
// every line stays exact and memory stays a byte an edge.
//
// Threads that read runs of consecutive edges each fill a LineSteps of their
// own, and these are then joined in edge order: the same lines as adding
// them one by one (tested on lines with long steps at every split).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vorlin::internal {

class LineSteps {
 public:
  // Records the next edge's line; lines never go down. The usual step, a
  // line after the edge before, is kept inline in the reader's loop; the
  // rest is out of the way (as one function the compiler called it for
  // every edge: 3 % of the threaded reader's samples).
  void add(long line) {
    if (line - last_ == 1 && count_ != 0 && steps_.empty()) [[likely]] {
      last_ = line;
      ++count_;
      return;
    }
    add_other(line);
  }

  // The lines of `count` edges, one a line from `first` on, as many add()
  // calls would keep them.
  static LineSteps consecutive(long first, std::size_t count) {
    LineSteps steps;
    if (count == 0) return steps;
    steps.first_line_ = first;
    steps.last_ = first + static_cast<long>(count) - 1;
    steps.count_ = count;
    return steps;
  }

  // Room for `edges` steps, taken only should the lines turn out irregular.
  void reserve(std::size_t edges) { room_ = edges; }

  std::size_t size() const { return count_; }

  // Appends the lines of `next`, the edges that follow these, and leaves it
  // empty.
  void join(LineSteps& next) {
    if (next.count_ == 0) return;
    if (count_ == 0) {
      const std::size_t room = room_;
      *this = std::move(next);
      room_ = std::max(room, room_);
      next = LineSteps();
      return;
    }
    const long step = next.first_line_ - last_;
    if (step != 1 || !steps_.empty() || !next.steps_.empty()) {
      spell_out();
      steps_.reserve(count_ + next.count_);
      push_step(step);
      if (next.steps_.empty()) {
        steps_.insert(steps_.end(), next.count_ - 1, std::uint8_t{1});
      } else {
        steps_.insert(steps_.end(), next.steps_.begin() + 1, next.steps_.end());
        long_steps_.insert(long_steps_.end(), next.long_steps_.begin(), next.long_steps_.end());
      }
    }
    count_ += next.count_;
    last_ = next.last_;
    next = LineSteps();
  }

  // The same lines, however they are kept.
  friend bool operator==(const LineSteps& a, const LineSteps& b) {
    if (a.count_ != b.count_) return false;
    Cursor x(a);
    Cursor y(b);
    for (std::size_t i = 0; i < a.count_; ++i) {
      if (x.next() != y.next()) return false;
    }
    return true;
  }

  // The lines of the edges, first to last.
  class Cursor {
   public:
    explicit Cursor(const LineSteps& steps) : steps_(steps) {}
    long next() {
      const std::size_t at = at_++;
      if (at == 0) {
        line_ = steps_.first_line_;
      } else if (steps_.steps_.empty()) {
        ++line_;
      } else {
        const std::uint8_t step = steps_.steps_[at];
        line_ += step == kLong ? static_cast<long>(steps_.long_steps_[long_at_++]) : long{step};
      }
      return line_;
    }

   private:
    const LineSteps& steps_;
    std::size_t at_ = 0;
    std::size_t long_at_ = 0;
    long line_ = 0;
  };

 private:
  static constexpr std::uint8_t kLong = UINT8_MAX;

  [[gnu::noinline]] void add_other(long line) {
    if (count_ == 0) {
      first_line_ = line;
    } else {
      spell_out();
      push_step(line - last_);
    }
    last_ = line;
    ++count_;
  }

  // From the regular form to a byte an edge: a step of one for every edge
  // after the first (whose byte is never read).
  void spell_out() {
    if (!steps_.empty()) return;
    steps_.reserve(std::max(room_, count_));
    steps_.assign(count_, std::uint8_t{1});
    steps_[0] = 0;
  }

  void push_step(long lines) {
    const auto step = static_cast<std::uint64_t>(lines);
    if (step < kLong) {
      steps_.push_back(static_cast<std::uint8_t>(step));
    } else {
      steps_.push_back(kLong);
      long_steps_.push_back(step);
    }
  }

  std::size_t count_ = 0;
  long first_line_ = 0;
  long last_ = 0;
  // Empty while every edge after the first lies a line after the one
  // before; else a step for each edge, the first's unused.
  std::vector<std::uint8_t> steps_;
  std::vector<std::uint64_t> long_steps_;
  std::size_t room_ = 0;
};

}  // namespace vorlin::internal

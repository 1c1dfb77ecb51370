// The line each edge starts on, kept for faults found only once every edge
// is read (a cycle): as steps from the edge before, 4 bytes an edge. Steps of
// 2^32 - 1 lines and more (blank lines can be had for the asking) are kept
// whole on the side, so every line stays exact.
//
// Threads that read runs of consecutive edges each fill a Piece in place and
// the pieces are then joined in edge order: the same steps as adding the lines
// one by one (tested on lines with long steps at every split).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlin {

class LineSteps {
 public:
  // Records the next edge's line; lines never go down.
  void add(long line) {
    steps_.push_back(encode(line - last_, long_steps_));
    last_ = line;
  }

  void reserve(std::size_t edges) { steps_.reserve(edges); }
  std::size_t size() const { return steps_.size(); }
  std::size_t capacity() const { return steps_.capacity(); }

  // The lines of a run of consecutive edges, filled on any thread into room
  // that set_room() made: each step but the first is known within the run; the
  // first, from the edge before the run, is set by join().
  class Piece {
   public:
    Piece() = default;
    // For the edges from `first` on, within the room set_room() made, which
    // must not grow past capacity() until the piece is joined.
    Piece(LineSteps& steps, std::size_t first) : out_(steps.steps_.data() + first) {}

    void add(long line) {
      if (count_ == 0) {
        first_line_ = line;
      } else {
        out_[count_] = encode(line - last_, long_steps_);
      }
      last_ = line;
      ++count_;
    }

   private:
    friend class LineSteps;
    std::uint32_t* out_ = nullptr;
    std::size_t count_ = 0;
    long first_line_ = 0;
    long last_ = 0;
    std::vector<std::uint64_t> long_steps_;
  };

  // Room for the steps of the first `edges` edges, to be filled by pieces;
  // it may be made ahead of them and cut back.
  void set_room(std::size_t edges) { steps_.resize(edges); }

  // Joins the next piece in edge order (an empty one changes nothing).
  void join(Piece& piece) {
    if (piece.count_ == 0) return;
    piece.out_[0] = encode(piece.first_line_ - last_, long_steps_);
    long_steps_.insert(long_steps_.end(), piece.long_steps_.begin(), piece.long_steps_.end());
    last_ = piece.last_;
  }

  friend bool operator==(const LineSteps&, const LineSteps&) = default;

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

  // The step kept for an edge `lines` lines after the one before: itself,
  // or kLong with the step itself put on `long_steps`.
  static std::uint32_t encode(long lines, std::vector<std::uint64_t>& long_steps) {
    const auto step = static_cast<std::uint64_t>(lines);
    if (step < kLong) return static_cast<std::uint32_t>(step);
    long_steps.push_back(step);
    return kLong;
  }

  std::vector<std::uint32_t> steps_;
  std::vector<std::uint64_t> long_steps_;
  long last_ = 0;
};

}  // namespace vorlin

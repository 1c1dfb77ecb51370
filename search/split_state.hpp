// What a split of a component works with, and where what it finds goes,
// looked up once per split rather than per subtree or record: the calling
// thread's records and scratch are thread-local, and a star has a subtree
// per leaf, a binary tree a split per vertex.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "search/scratch.hpp"
#include "search/state.hpp"

namespace vorlin {

// What a task, a run or a part of the search found: its best pair and the
// pairs it counted.
struct FoundPairs {
  std::pair<std::int32_t, std::int32_t> best{0, 0};
  std::uint64_t counted = 0;
};

// Adds what `found` found to a best pair and a count.
inline void add_found(std::pair<std::int32_t, std::int32_t>& best, std::uint64_t& counted,
                      const FoundPairs& found) {
  if (found.best.first != 0) keep_smaller_pair(best, found.best);
  counted += found.counted;
}

// The calling thread's records and scratch, and the best pair and count its
// finds go to: `ans` and `pairs`, or, in a task or a part of the team's
// work, a FoundPairs of its own.
struct SplitState {
  std::vector<path_rec>& records = nw;
  SplitScratch& scratch = vorlin::scratch;
  std::pair<std::int32_t, std::int32_t>& best;
  std::uint64_t& counted;

  SplitState() : best(ans), counted(pairs) {}
  explicit SplitState(FoundPairs& found) : best(found.best), counted(found.counted) {}

  // offer, on `best`.
  void offer(std::int32_t u, std::int32_t x) {
    keep_smaller_pair(best, {std::min(u, x), std::max(u, x)});
  }

  void add(const FoundPairs& found) { add_found(best, counted, found); }
};

// The same with the calling thread's table for the question asked.
template <class Value>
struct SplitTables : SplitState {
  using SplitState::SplitState;
  HaveTable<Value>& table = have_table<Value>();

  // `r` meets the paths of value `x` at the centroid: a pair for each.
  void matched(const path_rec& r, Value x) {
    offer(r.vertex, x.vertex);
    if constexpr (Value::kCounts) counted += x.pairs_with();
  }
};

}  // namespace vorlin

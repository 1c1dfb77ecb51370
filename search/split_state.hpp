// What a split of a component works with, and where what it finds goes,
// looked up once per split rather than per subtree or record: the calling
// thread's records and scratch are thread-local, and a star has a subtree
// per leaf, a binary tree a split per vertex.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "search/record_codes.hpp"
#include "search/scratch.hpp"
#include "search/state.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// Adds what `found` found to a best pair and a count.
inline void add_found(std::pair<VertexId, VertexId>& best, PairCount& counted,
                      const FoundPairs& found) {
  // Unsigned, a count past its width would wrap without a sign of it.
  static_assert(2 * sizeof(VertexCount) <= sizeof(PairCount), "n (n - 1) / 2 pairs are exact");
  if (found.best.first != 0) keep_smaller_pair(best, found.best);
  counted += found.counted;
}

// The calling thread's records and scratch, and where its finds go: a
// FoundPairs a question (the split's, a task's, a run's or a part's own),
// of which `aim` chooses the one of the question at hand.
struct SplitState {
  std::vector<path_rec>& records = nw;
  std::vector<ShortRecord>& packed_records = nw_packed;
  SplitScratch& scratch = vorlin::internal::scratch;
  FoundPairs* found;  // one a question, or the one of a part's question
  FoundPairs* at;     // the question at hand's

  explicit SplitState(FoundPairs* per_question) : found(per_question), at(per_question) {}

  void aim(std::size_t question) { at = found + question; }

  // offer, for the question at hand.
  void offer(VertexId u, VertexId x) {
    keep_smaller_pair(at->best, {std::min(u, x), std::max(u, x)});
  }
  void count(PairCount pairs_found) { at->counted += pairs_found; }

  // Adds what `other` found for the question at hand.
  void add(const FoundPairs& other) { add_found(at->best, at->counted, other); }
};

// The same with the calling thread's table for the question asked.
template <class Value>
struct SplitTables : SplitState {
  using SplitState::SplitState;
  HaveTable<Value>& table = have_table<Value>();

  // `r` meets the paths of value `x` at the centroid: a pair for each.
  void matched(const path_rec& r, Value x) {
    offer(r.vertex, x.vertex);
    if constexpr (Value::kCounts) count(x.pairs_with());
  }
};

}  // namespace vorlin::internal::VORLIN_SUMS

// The smallest pairs found so far, at most listed_most of them (state.hpp),
// kept as a heap whose front is the largest: once it is full, that one is
// the bar every later pair must pass. A task's bar bounds the whole
// search's too, as its listed_most-th pair is at least the search's, so
// tasks that list apart and merge at the end miss no pair that belongs to
// the answer, whatever thread found what.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "search/state.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

using ListedPair = std::pair<VertexId, VertexId>;

// Whether `listed` holds listed_most pairs, so that only smaller ones get in.
inline bool listing_full(const std::vector<ListedPair>& listed) {
  return listed.size() >= listed_most;
}

// Puts `pair` among the listed if it is smaller than the largest of a full
// list (which leaves); false when it is not, and neither is any larger one.
inline bool list_pair(std::vector<ListedPair>& listed, ListedPair pair) {
  if (!listing_full(listed)) {
    listed.push_back(pair);
    std::push_heap(listed.begin(), listed.end());
    return true;
  }
  if (!(pair < listed.front())) return false;
  std::pop_heap(listed.begin(), listed.end());
  listed.back() = pair;
  std::push_heap(listed.begin(), listed.end());
  return true;
}

// Adds what another task listed.
inline void merge_listed(std::vector<ListedPair>& into, const std::vector<ListedPair>& other) {
  for (const ListedPair& pair : other) list_pair(into, pair);
}

// The listed pairs in increasing order, the heap used up.
inline std::vector<ListedPair> listed_in_order(std::vector<ListedPair> listed) {
  std::sort_heap(listed.begin(), listed.end());
  return listed;
}

}  // namespace vorlin::internal::VORLIN_SUMS

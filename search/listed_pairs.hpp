// The smallest pairs found so far, at most listed_most of them (state.hpp),
// kept, once there are that many, as a heap whose front is the largest: the
// bar every later pair must pass. A task's bar bounds the whole
// search's too, as its listed_most-th pair is at least the search's, so
// tasks that list apart and merge at the end miss no pair that belongs to
// the answer, whatever thread found what.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "search/state.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

using ListedPair = std::pair<VertexId, VertexId>;

// A pair in 64 bits, ordered as pairs are: both ids are positive.
inline std::uint64_t packed_pair(ListedPair pair) {
  return std::uint64_t{static_cast<std::uint32_t>(pair.first)} << 32 |
         static_cast<std::uint32_t>(pair.second);
}

// The largest pair of the fullest list any task has so far (packed): no
// larger pair belongs to the answer. Shared by the threads, so that a task
// whose own list is still short passes over what another's already bars.
// Of the one question asked; with many it stays at its start.
// Reset by reset_listing_bar before each search.
inline std::atomic<std::uint64_t> listing_bar{~std::uint64_t{0}};

inline void reset_listing_bar() {
  listing_bar.store(~std::uint64_t{0}, std::memory_order_relaxed);
}

// Whether `listed` holds listed_most pairs, so that only smaller ones get in.
inline bool listing_full(const std::vector<ListedPair>& listed) {
  return listed.size() >= listed_most;
}

// The first vertex of the bar of `listed` or of the shared one, whichever
// is lower: no pair that starts above it gets in.
inline VertexId bar_start(const std::vector<ListedPair>& listed) {
  const std::uint64_t bar = listing_bar.load(std::memory_order_relaxed);
  const VertexId shared = bar == ~std::uint64_t{0} ? std::numeric_limits<VertexId>::max()
                                                   : static_cast<VertexId>(bar >> 32);
  const VertexId own = listing_full(listed) ? listed.front().first : shared;
  return std::min(shared, own);
}

// Lowers the shared bar to the largest of a full list. Only with one
// question: each question has lists of its own.
inline void publish_bar(ListedPair largest) {
  if (!one_question) return;
  const std::uint64_t packed = packed_pair(largest);
  std::uint64_t bar = listing_bar.load(std::memory_order_relaxed);
  while (packed < bar &&
         !listing_bar.compare_exchange_weak(bar, packed, std::memory_order_relaxed)) {
  }
}

// Puts `pair` among the listed if it is smaller than the largest of a full
// list (which leaves) and no larger than the shared bar; false when it is
// not, and neither is any larger one. The pair of the shared bar itself is
// taken: it may be on its way from one list to another.
inline bool list_pair(std::vector<ListedPair>& listed, ListedPair pair) {
  if (packed_pair(pair) > listing_bar.load(std::memory_order_relaxed)) return false;
  if (!listing_full(listed)) {
    // Kept in any order until full, when it becomes a heap: a list of all
    // pairs never does, and its pairs cost no heap's steps (13 million
    // pairs took 6.9 s as a heap).
    listed.push_back(pair);
    if (listing_full(listed)) {
      std::make_heap(listed.begin(), listed.end());
      publish_bar(listed.front());
    }
    return true;
  }
  if (!(pair < listed.front())) return false;
  std::pop_heap(listed.begin(), listed.end());
  listed.back() = pair;
  std::push_heap(listed.begin(), listed.end());
  publish_bar(listed.front());
  return true;
}

// Adds what another task listed. Out of line, as is the call below: the
// usual search adds finds in many places, whose code stays as it was
// (listing_entry.hpp says why that matters).
[[gnu::noinline]] void merge_listed(std::vector<ListedPair>& into,
                                    const std::vector<ListedPair>& other);

// The same with a list no longer needed, which the longer of the two keeps:
// with --pairs=all no list is held twice.
[[gnu::noinline]] void merge_listed(std::vector<ListedPair>& into, std::vector<ListedPair>&& other);

// The listed pairs in increasing order.
inline std::vector<ListedPair> listed_in_order(std::vector<ListedPair> listed) {
  std::sort(listed.begin(), listed.end());
  return listed;
}

}  // namespace vorlin::internal::inline VORLIN_SUMS

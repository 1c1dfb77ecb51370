// The smallest vertex of a window of records whose subtree differs from a
// given one, over a range of edge counts.
//
// A record's best partner is the smallest vertex of another subtree, so
// each part of the window keeps its two smallest vertices of distinct
// subtrees (BestTwo): whichever subtree asks, one of them is its answer.
// The window slides one way over the records sorted by sum, so each edge
// count's records in it come and go first in, first out: a queue of two
// stacks, each item holding the BestTwo of itself and those below it,
// answers for the whole queue in O(1), amortized O(1) a push and a pop.
// A segment tree over the edge counts combines the queues', so that a
// range of counts costs O(log depth) however wide it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "util/quantities.hpp"

namespace vorlin::internal {

struct BestTwo {
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  // Input ids as unsigned: none, kNone, is larger than every id.
  std::uint32_t first = kNone;
  std::int32_t first_subtree = -1;
  std::uint32_t second = kNone;  // the smallest of a subtree other than first's
  std::int32_t second_subtree = -1;

  // The smallest vertex of a subtree other than `subtree`; kNone for none.
  std::uint32_t other_than(std::int32_t subtree) const {
    return first_subtree != subtree ? first : second;
  }

  static BestTwo one(std::uint32_t vertex, std::int32_t subtree) {
    return {vertex, subtree, kNone, -1};
  }

  // Of both sides together. An item on both sides (overlapping parts) is
  // harmless: the second must come from another subtree than the first.
  friend BestTwo combine(const BestTwo& a, const BestTwo& b) {
    BestTwo r = a.first <= b.first ? one(a.first, a.first_subtree) : one(b.first, b.first_subtree);
    const auto take = [&r](std::uint32_t vertex, std::int32_t subtree) {
      if (subtree != r.first_subtree && vertex < r.second) {
        r.second = vertex;
        r.second_subtree = subtree;
      }
    };
    take(a.first, a.first_subtree);
    take(a.second, a.second_subtree);
    take(b.first, b.first_subtree);
    take(b.second, b.second_subtree);
    return r;
  }
};

// The records of one edge count in the window, first in, first out.
class BestQueue {
 public:
  void push(std::uint32_t vertex, std::int32_t subtree) { put(back_, vertex, subtree); }

  // Precondition: not empty.
  void pop() {
    if (front_.empty()) {
      while (!back_.empty()) {
        const Item item = back_.back();
        back_.pop_back();
        put(front_, item.vertex, item.subtree);
      }
    }
    front_.pop_back();
  }

  BestTwo best() const {
    if (front_.empty()) return back_.empty() ? BestTwo{} : back_.back().below;
    return back_.empty() ? front_.back().below : combine(front_.back().below, back_.back().below);
  }

  void clear() {
    front_.clear();
    back_.clear();
  }

 private:
  struct Item {
    std::uint32_t vertex;
    std::int32_t subtree;
    BestTwo below;  // of this item and those under it
  };

  static void put(std::vector<Item>& stack, std::uint32_t vertex, std::int32_t subtree) {
    const BestTwo own = BestTwo::one(vertex, subtree);
    stack.push_back({vertex, subtree, stack.empty() ? own : combine(stack.back().below, own)});
  }

  std::vector<Item> front_;  // the oldest on top
  std::vector<Item> back_;   // the newest on top
};

// The window's records by edge count, 0 to the deepest.
class BestByLength {
 public:
  void reset(EdgeCount deepest) {
    const auto counts = static_cast<std::size_t>(deepest) + 1;
    leaves_ = 1;
    while (leaves_ < counts) leaves_ *= 2;
    if (queues_.size() < counts) queues_.resize(counts);
    for (std::size_t i = 0; i < counts; ++i) queues_[i].clear();
    tree_.assign(2 * leaves_, BestTwo{});
  }

  void push(EdgeCount len, std::uint32_t vertex, std::int32_t subtree) {
    queues_[static_cast<std::size_t>(len)].push(vertex, subtree);
    refresh(len);
  }

  void pop(EdgeCount len) {
    queues_[static_cast<std::size_t>(len)].pop();
    refresh(len);
  }

  // Of the records whose edge count lies in [lo, hi], clipped to the table.
  BestTwo best(EdgeCount lo, EdgeCount hi) const {
    if (lo < 0) lo = 0;
    if (hi >= static_cast<EdgeCount>(leaves_)) hi = static_cast<EdgeCount>(leaves_) - 1;
    BestTwo r;
    if (lo > hi) return r;
    for (std::size_t a = leaves_ + static_cast<std::size_t>(lo),
                     b = leaves_ + static_cast<std::size_t>(hi) + 1;
         a < b; a /= 2, b /= 2) {
      if (a & 1) r = combine(r, tree_[a++]);
      if (b & 1) r = combine(r, tree_[--b]);
    }
    return r;
  }

 private:
  void refresh(EdgeCount len) {
    std::size_t i = leaves_ + static_cast<std::size_t>(len);
    tree_[i] = queues_[static_cast<std::size_t>(len)].best();
    for (i /= 2; i >= 1; i /= 2) tree_[i] = combine(tree_[2 * i], tree_[2 * i + 1]);
  }

  std::size_t leaves_ = 1;
  std::vector<BestQueue> queues_;
  std::vector<BestTwo> tree_;
};

}  // namespace vorlin::internal

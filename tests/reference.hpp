// Answers by brute force, to check the search against.
#pragma once

#include <cstdint>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "tree_gen.hpp"

namespace vorlin::internal::test {

using Pair = std::pair<std::int32_t, std::int32_t>;

// The smallest qualifying pair and how many unordered pairs of distinct
// vertices qualify (for NL = 0: "1 1", and n pairs of a vertex with itself,
// when NS = 0).
struct Expected {
  Pair pair{0, 0};
  std::uint64_t count = 0;
  friend bool operator==(const Expected&, const Expected&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Expected& e) {
    return os << "(" << e.pair.first << ", " << e.pair.second << ") x" << e.count;
  }
};

// Any tree: from every vertex, walk the whole tree with exact sums (128
// bits, which no path of 64-bit weights leaves) and keep the smallest
// qualifying pair. O(n^2).
Expected brute_force(const gen::GenTree& tree, std::int64_t NS, std::int32_t NL);

// The same with only pairs of two of `ends` qualifying (for NL = 0 and
// NS = 0: the smallest end with itself, and as many pairs as ends; none
// without ends). O(n^2).
Expected brute_force_between(const gen::GenTree& tree, std::int64_t NS, std::int32_t NL,
                             const std::set<std::int32_t>& ends);

// Every qualifying pair in increasing order, smaller id first (for NL = 0
// and NS = 0 each vertex with itself), only pairs of two of `ends` when it
// is given; the K smallest are the first K. O(n^2).
std::vector<Pair> all_pairs(const gen::GenTree& tree, std::int64_t NS, std::int32_t NL,
                            const std::set<std::int32_t>* ends = nullptr);

// A question with ranges, both ends included.
struct Ranges {
  std::int64_t sum_lo, sum_hi;
  std::int32_t len_lo, len_hi;
};

// The smallest pair and the count of a question with ranges: the pairs of
// distinct vertices (of two of `ends`, when given) whose path's sum and
// edge count lie in them, and, when both ranges hold 0, each vertex (end)
// with itself, the smallest one's the pair. O(n^2).
Expected brute_force_in(const gen::GenTree& tree, const Ranges& ranges,
                        const std::set<std::int32_t>* ends = nullptr);

// all_pairs for a question with ranges: each vertex (end) with itself too
// when both ranges hold 0. O(n^2).
std::vector<Pair> all_pairs_in(const gen::GenTree& tree, const Ranges& ranges,
                               const std::set<std::int32_t>* ends = nullptr);

// The exact weight sum and edge count of the path between vertices a and b.
gen::PathFact path_between(const gen::GenTree& tree, std::int32_t a, std::int32_t b);

// Whether the search must add a tree's paths up in 128 bits, by the rule
// its width is chosen by (lib/search_tree.hpp): the weights' magnitudes add
// up to 2^62 or more, and so does twice the height from vertex 1 times the
// largest magnitude.
bool needs_wide_sums(const gen::GenTree& tree);

// The tree's vertices of degree 1 (in a tree of one vertex, vertex 1).
std::set<std::int32_t> leaves_of(const gen::GenTree& tree);

// A caterpillar: a spine, and legs of one edge hung on spine vertices. A path
// is one with no legs, a star one with a spine of one vertex.
struct Caterpillar {
  struct Leg {
    std::int32_t at;  // index on the spine
    std::int32_t id;
    std::int64_t w;
  };
  std::vector<std::int32_t> spine;    // input ids, in spine order
  std::vector<std::int64_t> spine_w;  // spine_w[i] joins spine[i] and spine[i + 1]
  std::vector<Leg> legs;

  // Its edges in a shuffled order with shuffled ends, for the reader.
  gen::GenTree to_tree(std::mt19937_64& rng) const;
};

// Ids for n vertices: 1..n in order (style 0), shuffled (1), or scattered
// over the 31-bit range (2), vertex 1 kept in every style.
std::vector<std::int32_t> ids_for(std::size_t n, int style, std::mt19937_64& rng);

// A caterpillar's answer in O(n) expected: a path's ends are each a spine
// vertex or a leg on one, so for each spine vertex and each of the few ways
// the ends can sit, one lookup by weight finds the smallest partner.
Expected caterpillar_brute_force(const Caterpillar& tree, std::int64_t NS, std::int32_t NL);

}  // namespace vorlin::internal::test

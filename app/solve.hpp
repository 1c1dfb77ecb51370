// Answers the question for a built tree (tree/build_tree.hpp): the smallest pair of input ids
// joined by a path of weight sum NS and exactly NL edges, or (0, 0).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tree/tree.hpp"

namespace vorlin {

struct Outcome {
  std::pair<std::int32_t, std::int32_t> answer;
  bool searched;            // false when NL = 0 settled the answer without a search
  std::uint64_t count = 0;  // the qualifying pairs, when asked for
};

// NL = 0 is settled without a search: "1 1" for NS = 0, else "0 0"; counted,
// n pairs of a vertex with itself for NS = 0, else none. With `count`, the
// unordered pairs of distinct vertices whose path has weight sum NS and NL
// edges are counted too, in the same search. The search runs on
// `thread_count` threads; 1 runs it on the calling thread alone.
Outcome solve(Tree tree, std::int32_t required_sum, std::int32_t required_len, bool count = false,
              int thread_count = 1);

// The input ids on the path of the pair `solve` just returned, from its first
// id to its second: none for "0 0", and vertex 1 alone for the "1 1" of
// NL = 0. Reads the tree the search left behind, so nothing may load another
// in between.
std::vector<std::int32_t> answer_path(const Outcome& outcome);

}  // namespace vorlin

// One question's answer, as the search gives it in either width of sums.
#pragma once

#include <utility>
#include <vector>

#include "util/quantities.hpp"

namespace vorlin::internal {

// A count of listed pairs that stands for all of them (--pairs=all).
inline constexpr PairCount kAllPairs = ~PairCount{0};

struct Outcome {
  std::pair<VertexId, VertexId> answer;
  bool searched;        // false when NL = 0, or a sum no path can reach, settled it unsearched
  PairCount count = 0;  // the qualifying pairs, when asked for
  // The pair's path, when asked for (see answer_path).
  std::vector<VertexId> path = {};
  // With --pairs: the smallest qualifying pairs in increasing order, the
  // first of them `answer`, and the path of each when asked for.
  std::vector<std::pair<VertexId, VertexId>> pairs = {};
  std::vector<std::vector<VertexId>> pair_paths = {};
};

}  // namespace vorlin::internal

// One question's answer, as the search gives it in either width of sums.
#pragma once

#include <utility>
#include <vector>

#include "util/quantities.hpp"

namespace vorlin::internal {

struct Outcome {
  std::pair<VertexId, VertexId> answer;
  bool searched;        // false when NL = 0, or a sum no path can reach, settled it unsearched
  PairCount count = 0;  // the qualifying pairs, when asked for
  // The pair's path, when asked for (see answer_path).
  std::vector<VertexId> path = {};
};

}  // namespace vorlin::internal

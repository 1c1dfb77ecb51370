// One question asked of a tree: the smallest pair of vertices joined by a
// path of weight sum NS and exactly NL edges.
#pragma once

#include <cstdint>

namespace vorlin::internal {

struct Question {
  std::int32_t NS = 0;  // required weight sum
  std::int32_t NL = 0;  // required edge count
  friend bool operator==(const Question&, const Question&) = default;
};

}  // namespace vorlin::internal

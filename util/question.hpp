// One question asked of a tree: the smallest pair of vertices joined by a
// path of weight sum NS and exactly NL edges.
#pragma once

#include <cstdint>
#include "util/quantities.hpp"

namespace vorlin::internal {

struct Question {
  RequiredSum NS = 0;  // required weight sum
  EdgeCount NL = 0;    // required edge count
  friend bool operator==(const Question&, const Question&) = default;
};

}  // namespace vorlin::internal

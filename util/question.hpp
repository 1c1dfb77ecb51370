// One question asked of a tree: the smallest pair of vertices joined by a
// path of weight sum NS and exactly NL edges, or, where a field is a range
// LO..HI, of a sum and an edge count within the ranges (both ends included).
#pragma once

#include <cstdint>
#include <optional>

#include "util/quantities.hpp"

namespace vorlin::internal {

struct Question {
  RequiredSum NS = 0;  // required weight sum, or the lower end of its range
  EdgeCount NL = 0;    // required edge count, or the lower end of its range
  // The upper end of each range, for a field asked as one: a question
  // without them is the exact question, searched as it always was.
  std::optional<RequiredSum> NS_to = std::nullopt;
  std::optional<EdgeCount> NL_to = std::nullopt;

  bool ranged() const { return NS_to.has_value() || NL_to.has_value(); }
  RequiredSum sum_to() const { return NS_to.value_or(NS); }
  EdgeCount edges_to() const { return NL_to.value_or(NL); }
  // Whether a path of no edges qualifies: each vertex with itself.
  bool takes_no_edges() const { return NL <= 0 && edges_to() >= 0 && NS <= 0 && sum_to() >= 0; }
  friend bool operator==(const Question&, const Question&) = default;
};

}  // namespace vorlin::internal

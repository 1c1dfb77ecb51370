// The public API's weights and sums are 64 bits wide; the search's own
// (internal::Weight, util/quantities.hpp) may be narrower. Every weight and
// sum from the API passes through internal_weight, the one place that
// knows the two can differ: once the search's weight is as wide, the check
// compiles to nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "util/quantities.hpp"

namespace vorlin::internal {

static_assert(std::is_same_v<RequiredSum, Weight>, "a question's sum is a weight");

// "LIST[INDEX]: expected WHAT from LOW to HIGH, found VALUE", the range the
// search's weight takes.
[[noreturn, gnu::cold]] void fail_weight_range(const char* list, std::size_t index,
                                               const char* what, std::int64_t value);

// `value`, item `index` of `list` ("edges", "questions"), as the search's
// weight; a value it cannot hold is a fault naming the item, `what` saying
// what it is ("an edge weight").
inline Weight internal_weight(std::int64_t value, const char* list, std::size_t index,
                              const char* what) {
  if constexpr (sizeof(Weight) >= sizeof(std::int64_t)) {
    return value;
  } else {
    if (!std::in_range<Weight>(value)) fail_weight_range(list, index, what, value);
    return static_cast<Weight>(value);
  }
}

}  // namespace vorlin::internal

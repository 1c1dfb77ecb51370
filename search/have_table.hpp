// The type of the tables the search keeps per centroid (`have`), by what
// they hold. Benchmark builds that measure other containers behind them put
// a header of this name ahead of the source root on their include path
// (bench/tables/); the program and the tests use this one.
#pragma once

#include "search/path_table.hpp"
#include "tree/sum_width.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

template <class Value>
using HaveTable = PathTableOf<Value>;

}  // namespace vorlin::internal::VORLIN_SUMS

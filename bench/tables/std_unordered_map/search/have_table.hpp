// The search's tables as std::unordered_map<PathKey, Value, PathKeyHasher>
// (bench/compare_tables.sh).
#pragma once

#include <unordered_map>

#include "../../map_table.hpp"

namespace vorlin::internal {

template <class Value>
using HaveTable = MapTable<std::unordered_map<PathKey, Value, PathKeyHasher>, Value>;

}  // namespace vorlin::internal

// The search's tables as std::map<PathKey, Value> (bench/compare_tables.sh).
#pragma once

#include <map>

#include "../../map_table.hpp"

namespace vorlin::internal {

template <class Value>
using HaveTable = MapTable<std::map<PathKey, Value>, Value>;

}  // namespace vorlin::internal

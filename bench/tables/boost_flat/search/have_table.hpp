// The search's tables as boost::unordered_flat_map<PathKey, Value, PathKeyHasher>
// (bench/compare_tables.sh).
#pragma once

#include <boost/unordered/unordered_flat_map.hpp>

#include "../../map_table.hpp"

namespace vorlin::internal {

template <class Value>
using HaveTable = MapTable<boost::unordered_flat_map<PathKey, Value, PathKeyHasher>, Value>;

}  // namespace vorlin::internal

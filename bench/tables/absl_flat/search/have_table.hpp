// The search's tables as absl::flat_hash_map<PathKey, Value, PathKeyHasher>
// (bench/compare_tables.sh).
#pragma once

#include <absl/container/flat_hash_map.h>

#include "../../map_table.hpp"

namespace vorlin::internal {

template <class Value>
using HaveTable = MapTable<absl::flat_hash_map<PathKey, Value, PathKeyHasher>, Value>;

}  // namespace vorlin::internal

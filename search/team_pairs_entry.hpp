// The one call of team_pairs.hpp the split makes, compiled in a translation
// unit of its own (team_pairs.cpp) for the two kinds of value the search
// keeps. Seen whole beside the split, the team's code took the compiler's
// room for inlining the one-thread search's walks: 100,099 vertices of a
// binary tree took 18 -> 21 ms on one thread (bench/HISTORY.md, "The first
// centroid's memory and time, second scaling round").
#pragma once

#include <cstdint>

#include "search/path_values.hpp"
#include "search/split_state.hpp"

namespace vorlin::internal {

// pair_through on every thread of the team (team_pairs.hpp).
template <class Value>
void pair_through_on_threads(SplitTables<Value>& state, std::int32_t c, std::int32_t above,
                             std::int32_t size);

extern template void pair_through_on_threads<SmallestVertex>(SplitTables<SmallestVertex>&,
                                                             std::int32_t, std::int32_t,
                                                             std::int32_t);
extern template void pair_through_on_threads<VertexAndCount>(SplitTables<VertexAndCount>&,
                                                             std::int32_t, std::int32_t,
                                                             std::int32_t);

}  // namespace vorlin::internal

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
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// pair_through on every thread of the team (team_pairs.hpp).
template <class Value>
void pair_through_on_threads(SplitTables<Value>& state, Vertex c, Vertex above, VertexCount size);

extern template void pair_through_on_threads<SmallestVertex>(SplitTables<SmallestVertex>&, Vertex,
                                                             Vertex, VertexCount);
extern template void pair_through_on_threads<VertexAndCount>(SplitTables<VertexAndCount>&, Vertex,
                                                             Vertex, VertexCount);

}  // namespace vorlin::internal::VORLIN_SUMS

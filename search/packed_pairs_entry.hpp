// pair_through for a large component whose records are kept in eight bytes,
// or in twelve (centroid_pairs.hpp), compiled in a translation unit of its own
// (packed_pairs.cpp) for the two kinds of value the search keeps. A second
// copy of the pairing code beside the split took the compiler's room for
// inlining the one-thread search's walks: 100,099 vertices of a path took
// 16.0 -> 17.5 ms on one thread (bench/HISTORY.md, "The last bytes a vertex,
// third scaling round").
#pragma once

#include <cstdint>

#include "search/path_values.hpp"
#include "search/record_codes.hpp"
#include "search/split_state.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

template <class Value>
void pair_through_packed(SplitTables<Value>& state, Vertex c, VertexCount size, EdgeCount limit,
                         const PackedRecords& code);

// Instantiated for both values in the widths of 64-bit weights alone.
template <class Value>
void pair_through_packed(SplitTables<Value>& state, Vertex c, VertexCount size, EdgeCount limit,
                         const LongPackedRecords& code);

extern template void pair_through_packed<SmallestVertex>(SplitTables<SmallestVertex>&, Vertex,
                                                         VertexCount, EdgeCount,
                                                         const PackedRecords&);
extern template void pair_through_packed<VertexAndCount>(SplitTables<VertexAndCount>&, Vertex,
                                                         VertexCount, EdgeCount,
                                                         const PackedRecords&);

}  // namespace vorlin::internal::VORLIN_SUMS

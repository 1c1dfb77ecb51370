// Only instantiates: kept apart from the split, as measured in
// packed_pairs_entry.hpp, so that the one-thread walks stay inlined.
#include "search/centroid_pairs.hpp"
#include "search/packed_pairs_entry.hpp"
#include "search/questions_at_once.hpp"
#include "tree/sum_width.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// The type of `code` selects between the two overloads, so a caller picks the record form just by
// the code it passes.
template <class Value>
void pair_through_packed(SplitTables<Value>& state, Vertex c, VertexCount size, EdgeCount limit,
                         const PackedRecords& code) {
  // Naming the record form and its buffer here is what instantiates the pairing body in this unit,
  // away from the split.
  pair_through_as(state, c, size, limit, code, state.packed_records);
}

template <class Value>
void pair_through_packed(SplitTables<Value>& state, Vertex c, VertexCount size, EdgeCount limit,
                         const LongPackedRecords& code) {
  pair_through_as(state, c, size, limit, code, nw_long_packed);
}

// The header's extern lines for these two keep other units from instantiating them; another kind
// of value would need its own line here to link.
template void pair_through_packed<SmallestVertex>(SplitTables<SmallestVertex>&, Vertex, VertexCount,
                                                  EdgeCount, const PackedRecords&);
template void pair_through_packed<VertexAndCount>(SplitTables<VertexAndCount>&, Vertex, VertexCount,
                                                  EdgeCount, const PackedRecords&);

#if VORLIN_LINK_WEIGHT_BITS == 64
// In a build of another weight width, a call with LongPackedRecords would still compile against
// the header's declaration, then find no definition when linked.
template void pair_through_packed<SmallestVertex>(SplitTables<SmallestVertex>&, Vertex, VertexCount,
                                                  EdgeCount, const LongPackedRecords&);
template void pair_through_packed<VertexAndCount>(SplitTables<VertexAndCount>&, Vertex, VertexCount,
                                                  EdgeCount, const LongPackedRecords&);
#endif

}  // namespace vorlin::internal::VORLIN_SUMS

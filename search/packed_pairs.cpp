#include "search/centroid_pairs.hpp"
#include "search/packed_pairs_entry.hpp"

namespace vorlin::internal {

template <class Value>
void pair_through_packed(SplitTables<Value>& state, std::int32_t c, std::int32_t size,
                         std::int32_t limit, const PackedRecords& code) {
  pair_through_as(state, c, size, limit, code, state.packed_records);
}

template void pair_through_packed<SmallestVertex>(SplitTables<SmallestVertex>&, std::int32_t,
                                                  std::int32_t, std::int32_t,
                                                  const PackedRecords&);
template void pair_through_packed<VertexAndCount>(SplitTables<VertexAndCount>&, std::int32_t,
                                                  std::int32_t, std::int32_t,
                                                  const PackedRecords&);

}  // namespace vorlin::internal

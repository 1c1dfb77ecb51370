#include "search/team_pairs.hpp"

#include "search/team_pairs_entry.hpp"

namespace vorlin::internal {

template void pair_through_on_threads<SmallestVertex>(SplitTables<SmallestVertex>&, std::int32_t,
                                                      std::int32_t, std::int32_t);
template void pair_through_on_threads<VertexAndCount>(SplitTables<VertexAndCount>&, std::int32_t,
                                                      std::int32_t, std::int32_t);

}  // namespace vorlin::internal

// Only instantiates: kept apart from the split, as measured in
// team_pairs_entry.hpp, so that the one-thread walks stay inlined.
#include "search/team_pairs.hpp"

#include "search/team_pairs_entry.hpp"
#include "tree/sum_width.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

template void pair_through_on_threads<SmallestVertex>(SplitTables<SmallestVertex>&, Vertex, Vertex,
                                                      VertexCount);
template void pair_through_on_threads<VertexAndCount>(SplitTables<VertexAndCount>&, Vertex, Vertex,
                                                      VertexCount);

}  // namespace vorlin::internal::VORLIN_SUMS

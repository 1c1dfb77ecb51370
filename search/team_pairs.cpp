#include "search/team_pairs.hpp"

#include "search/team_pairs_entry.hpp"

namespace vorlin::internal {

template void pair_through_on_threads<SmallestVertex>(SplitTables<SmallestVertex>&, Vertex, Vertex,
                                                      VertexCount);
template void pair_through_on_threads<VertexAndCount>(SplitTables<VertexAndCount>&, Vertex, Vertex,
                                                      VertexCount);

}  // namespace vorlin::internal

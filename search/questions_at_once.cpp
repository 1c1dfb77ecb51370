// Only instantiates: kept apart from the split, as measured in
// questions_at_once_entry.hpp, so that the walks stay inlined.
#include "search/questions_at_once.hpp"

#include "search/questions_at_once_entry.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

template void pair_meeting_questions<SmallestVertex, WideRecords>(
    SplitTables<SmallestVertex>&, Vertex, std::size_t, const WideRecords&,
    const std::vector<WideRecords::Stored>&);
template void pair_meeting_questions<VertexAndCount, WideRecords>(
    SplitTables<VertexAndCount>&, Vertex, std::size_t, const WideRecords&,
    const std::vector<WideRecords::Stored>&);

}  // namespace vorlin::internal::VORLIN_SUMS

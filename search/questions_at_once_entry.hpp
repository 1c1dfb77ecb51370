// The pairs of a task's many questions through one centroid
// (questions_at_once.hpp) for the records it keeps in sixteen bytes,
// compiled in a translation unit of its own (questions_at_once.cpp) for
// each kind of value. Seen beside the split, its code took the compiler's
// room for inlining the walks, with one question as with many: a record's
// push was no longer inlined, and one question on 10^7 vertices took 195
// -> 206 ms on 15 threads.
#pragma once

#include <cstddef>
#include <vector>

#include "search/path_values.hpp"
#include "search/record_codes.hpp"
#include "search/split_state.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// Pairs the first `meeting` live questions, which can meet at centroid c,
// over the records `collect_subtrees` left in `records`, kept as `code`
// keeps them.
template <class Value, class Code>
void pair_meeting_questions(SplitTables<Value>& state, Vertex c, std::size_t meeting,
                            const Code& code, const std::vector<typename Code::Stored>& records);

extern template void pair_meeting_questions<SmallestVertex, WideRecords>(
    SplitTables<SmallestVertex>&, Vertex, std::size_t, const WideRecords&,
    const std::vector<WideRecords::Stored>&);
extern template void pair_meeting_questions<VertexAndCount, WideRecords>(
    SplitTables<VertexAndCount>&, Vertex, std::size_t, const WideRecords&,
    const std::vector<WideRecords::Stored>&);

}  // namespace vorlin::internal::VORLIN_SUMS

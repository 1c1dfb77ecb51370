// The listing of a centroid's pairs (centroid_listing.hpp) for the records a
// task collected, compiled in a translation unit of its own
// (listing_entry.cpp) for each kind of value and record the search keeps.
// Seen beside the split, its code took the compiler's room for inlining the
// one-thread search's walks, with or without --pairs: 10^6 random vertices
// took 122 -> 134 ms on one thread, a record's push no longer inlined.
#pragma once

#include <cstdint>
#include <vector>

#include "search/path_values.hpp"
#include "search/record_codes.hpp"
#include "search/scratch.hpp"
#include "search/split_state.hpp"
#include "tree/sum_width.hpp"
#include "util/question.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// Lists the pairs through the centroid between two of the subtrees
// `collected` holds the segments of, those `takes` says may meet another,
// their records kept as `code` keeps them in `records`.
template <class Value, class Code>
void list_question(SplitTables<Value>& state, const Question& q, const Code& code,
                   const std::vector<typename Code::Stored>& records, const SplitScratch& collected,
                   const std::vector<std::uint8_t>& takes);

extern template void list_question<SmallestVertex, WideRecords>(
    SplitTables<SmallestVertex>&, const Question&, const WideRecords&,
    const std::vector<WideRecords::Stored>&, const SplitScratch&, const std::vector<std::uint8_t>&);
extern template void list_question<VertexAndCount, WideRecords>(
    SplitTables<VertexAndCount>&, const Question&, const WideRecords&,
    const std::vector<WideRecords::Stored>&, const SplitScratch&, const std::vector<std::uint8_t>&);
extern template void list_question<SmallestVertex, PackedRecords>(
    SplitTables<SmallestVertex>&, const Question&, const PackedRecords&,
    const std::vector<PackedRecords::Stored>&, const SplitScratch&,
    const std::vector<std::uint8_t>&);
extern template void list_question<VertexAndCount, PackedRecords>(
    SplitTables<VertexAndCount>&, const Question&, const PackedRecords&,
    const std::vector<PackedRecords::Stored>&, const SplitScratch&,
    const std::vector<std::uint8_t>&);

}  // namespace vorlin::internal::VORLIN_SUMS

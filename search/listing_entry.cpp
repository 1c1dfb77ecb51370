// Kept apart from the split, as measured in listing_entry.hpp, so that the
// one-thread walks stay inlined.
#include "search/listing_entry.hpp"

#include "search/centroid_listing.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// Presents the flat `records` to list_subtrees as one reader per subtree. The readers hold
// references to `records` and `code`, so both must stay alive, and `records` unresized, until the
// call returns.
template <class Value, class Code>
void list_question(SplitTables<Value>& state, const Question& q, const Code& code,
                   const std::vector<typename Code::Stored>& records, const SplitScratch& collected,
                   const std::vector<std::uint8_t>& takes) {
  const std::vector<Segment>& segments = collected.segments;
  // A segment's records begin where the previous segment's end, the first at 0. With ends 3, 3 and
  // 8, the second subtree has no records and the third has 5, from index 3.
  const auto first = [&segments](std::size_t i) { return i == 0 ? 0 : segments[i - 1].last; };
  list_subtrees(
      state, q, segments.size(), takes, [&](std::size_t i) { return segments[i].last - first(i); },
      [&](std::size_t i) {
        // The start is looked up once per reader, not once per record: in that third subtree,
        // record 1 is records[4]. The return type passes on what decode gives, value or reference.
        return [&records, &code, at = first(i)](std::size_t j) -> decltype(auto) {
          return code.decode(records[at + j]);
        };
      });
}

// The body is visible only in this unit, so each pairing of value and record code that callers use
// needs a line here; without one, a call compiles but fails to link.
template void list_question<SmallestVertex, WideRecords>(SplitTables<SmallestVertex>&,
                                                         const Question&, const WideRecords&,
                                                         const std::vector<WideRecords::Stored>&,
                                                         const SplitScratch&,
                                                         const std::vector<std::uint8_t>&);
template void list_question<VertexAndCount, WideRecords>(SplitTables<VertexAndCount>&,
                                                         const Question&, const WideRecords&,
                                                         const std::vector<WideRecords::Stored>&,
                                                         const SplitScratch&,
                                                         const std::vector<std::uint8_t>&);
template void list_question<SmallestVertex, PackedRecords>(
    SplitTables<SmallestVertex>&, const Question&, const PackedRecords&,
    const std::vector<PackedRecords::Stored>&, const SplitScratch&,
    const std::vector<std::uint8_t>&);
template void list_question<VertexAndCount, PackedRecords>(
    SplitTables<VertexAndCount>&, const Question&, const PackedRecords&,
    const std::vector<PackedRecords::Stored>&, const SplitScratch&,
    const std::vector<std::uint8_t>&);

#if VORLIN_LINK_WEIGHT_BITS == 64
// The header has no extern line for these two, but as it shows no body either, callers still link
// to the copies made here.
template void list_question<SmallestVertex, LongPackedRecords>(
    SplitTables<SmallestVertex>&, const Question&, const LongPackedRecords&,
    const std::vector<LongPackedRecords::Stored>&, const SplitScratch&,
    const std::vector<std::uint8_t>&);
template void list_question<VertexAndCount, LongPackedRecords>(
    SplitTables<VertexAndCount>&, const Question&, const LongPackedRecords&,
    const std::vector<LongPackedRecords::Stored>&, const SplitScratch&,
    const std::vector<std::uint8_t>&);
#endif

}  // namespace vorlin::internal::VORLIN_SUMS

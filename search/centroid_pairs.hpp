// The pairs through one centroid, found on the calling thread: its subtrees
// collected, then matched against the table and merged into it in turn. The
// matching and merging of a run of records, and the choice of the subtrees
// worth either, are the team's too (team_pairs.hpp).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/decompose.hpp"
#include "search/split_state.hpp"
#include "util/tuning.hpp"

namespace vorlin {

// How many records ahead a table probe is prefetched.
inline constexpr std::size_t kProbeAhead = 8;

// The key a partner of `r` must have; records have len < NL, which keeps
// NL - len within 32 bits.
inline PathKey complement(const path_rec& r) {
  return {std::int64_t{NS} - r.sum, NL - r.len};
}

// What choose_subtrees says of a subtree, as bits.
inline constexpr std::uint8_t kMatches = 1;  // it can meet an earlier subtree
inline constexpr std::uint8_t kMerges = 2;   // a later subtree can meet it

// Which of a centroid's `count` subtrees, in their order, are matched and
// which merged, from the most edges of each one's records, deepest(i).
// Subtree i can meet an earlier one only if their depths add up to NL, and
// is worth merging only if a later one reaches far enough: in a bushy
// component most centroids need no table at all. In 64 bits: two depths
// below 2^31 may not add up within 32.
template <class Deepest>
void choose_subtrees(std::size_t count, Deepest&& deepest, std::vector<std::uint8_t>& takes) {
  takes.assign(count, 0);
  std::int32_t later = 0;
  for (std::size_t i = count; i-- > 0;) {
    if (std::int64_t{deepest(i)} + later >= NL) takes[i] |= kMerges;
    later = std::max(later, deepest(i));
  }
  std::int32_t earlier = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (std::int64_t{deepest(i)} + earlier >= NL) takes[i] |= kMatches;
    earlier = std::max(earlier, deepest(i));
  }
}

// Readies an empty table for `to_merge` records. There are at most as many
// keys as records, but many paths may share one (a star of 100,000 leaves
// has one per weight): the table starts small and, past that, grows at once
// to room for them all.
template <class Value>
void prepare_for(HaveTable<Value>& table, std::size_t to_merge) {
  table.prepare(std::min(to_merge, tuning.table_start_keys), to_merge);
}

// Merges `count` records, record(0) to record(count - 1), into the table.
// Writes scratch.have_max_len.
template <class Value, class Record>
void merge_records(SplitTables<Value>& state, std::size_t count, Record&& record) {
  HaveTable<Value>& into = state.table;
  std::int32_t deepest = state.scratch.have_max_len;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kProbeAhead < count) {
      into.prefetch({record(i + kProbeAhead).sum, record(i + kProbeAhead).len});
    }
    const path_rec& r = record(i);
    into.merge({r.sum, r.len}, Value::of_path(r.vertex));
    deepest = std::max(deepest, r.len);
  }
  state.scratch.have_max_len = deepest;
}

// Offers each of `count` records, record(0) to record(count - 1), its best
// partner in the table (and counts its partners). Reads scratch.have_max_len.
template <class Value, class Record>
void match_records(SplitTables<Value>& state, std::size_t count, Record&& record) {
  const HaveTable<Value>& in = state.table;
  // A partner's path has at least one edge and at most have_max_len.
  const std::int32_t longest = state.scratch.have_max_len;
  const auto may_have_partner = [longest](const path_rec& r) { return NL - r.len <= longest; };
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kProbeAhead < count && may_have_partner(record(i + kProbeAhead))) {
      in.prefetch(complement(record(i + kProbeAhead)));
    }
    const path_rec& r = record(i);
    if (!may_have_partner(r)) continue;
    const Value x = in.find(complement(r));
    if (!x.empty()) state.matched(r, x);
  }
}

// Empties the table once a centroid's records are all in.
template <class Value>
void done_with_table(SplitTables<Value>& state) {
  state.table.clear();
  state.scratch.have_max_len = 0;
}

// Collects every subtree of centroid c into the records, one segment each,
// in list order, pairing c with the vertices exactly NS and NL away on the
// way. Writes scratch.segments and, through dfs, scratch.deepest_recorded.
template <class Value>
void collect_subtrees(SplitTables<Value>& state, std::int32_t c, std::int32_t size) {
  std::vector<path_rec>& records = state.records;
  std::vector<Segment>& segments = state.scratch.segments;
  segments.clear();
  // Reserved once at the size of the component, so that growing does not
  // touch fresh memory (the largest component comes first).
  segments.reserve(g[c].size());
  records.reserve(static_cast<std::size_t>(size));
  const auto keep = [&records](const path_rec& r) { records.push_back(r); };
  for (const auto& [v, w] : g[c]) {
    if (del[v] != 0) continue;
    state.scratch.deepest_recorded = 0;
    dfs(state, v, w, 1, c, keep);
    segments.push_back(
        {static_cast<std::uint32_t>(records.size()), state.scratch.deepest_recorded});
  }
}

// Finds the pairs through centroid c of a component of `size` vertices:
// collects its subtrees, then matches and merges them in turn. Leaves the
// table and the records empty.
template <class Value>
void pair_through(SplitTables<Value>& state, std::int32_t c, std::int32_t size) {
  collect_subtrees(state, c, size);
  const std::vector<Segment>& segments = state.scratch.segments;
  std::vector<std::uint8_t>& takes = state.scratch.takes;
  choose_subtrees(
      segments.size(), [&segments](std::size_t i) { return segments[i].deepest; }, takes);
  std::size_t to_merge = 0;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if ((takes[i] & kMerges) != 0)
      to_merge += segments[i].last - (i == 0 ? 0 : segments[i - 1].last);
  }
  prepare_for(state.table, to_merge);
  const std::vector<path_rec>& records = state.records;
  std::size_t first = 0;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const auto record = [&records, first](std::size_t j) -> const path_rec& {
      return records[first + j];
    };
    const std::size_t count = segments[i].last - first;
    if ((takes[i] & kMatches) != 0) match_records(state, count, record);
    if ((takes[i] & kMerges) != 0) merge_records(state, count, record);
    first = segments[i].last;
  }
  state.records.clear();
  done_with_table(state);
}

}  // namespace vorlin

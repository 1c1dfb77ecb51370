// The pairs through one centroid, found on the calling thread: its subtrees
// collected, then matched against the table and merged into it in turn. The
// matching and merging of a run of records, and the choice of the subtrees
// worth either, are the team's too (team_pairs.hpp).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "search/decompose.hpp"
#include "search/listing_entry.hpp"
#include "search/packed_pairs_entry.hpp"
#include "search/probes_ahead.hpp"
#include "search/questions_at_once_entry.hpp"
#include "search/record_codes.hpp"
#include "search/split_state.hpp"
#include "search/stop_request.hpp"
#include "search/team_loop.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"
#include "util/tuning.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// The key a partner of `r` must have for question `q`; records matched
// have len < q.NL, which keeps q.NL - len within 32 bits.
inline PathKey complement(const path_rec& r, const Question& q) {
  // Exact: both lie within kMostPathSum (sum_reachable keeps NS there).
  return {PathSum{q.NS} - r.sum, q.NL - r.len};
}

// What choose_subtrees says of a subtree, as bits.
inline constexpr std::uint8_t kMatches = 1;  // it can meet an earlier subtree
inline constexpr std::uint8_t kMerges = 2;   // a later subtree can meet it
inline constexpr std::uint8_t kReaches = 4;  // it holds records NL away from the centroid

// Which of a centroid's `count` subtrees, in their order, are matched and
// which merged for a question of NL = `edges`, from the most edges of each
// one's records, deepest(i). Of a subtree's records only those of fewer
// than NL edges can meet another's, and as a walk's depths run without a
// gap, it has some at every depth up to min(deepest(i), NL - 1). Subtree i
// can meet an earlier one only if their depths add up to NL, and is worth
// merging only if a later one reaches far enough: in a bushy component most
// centroids need no table at all. One that reaches NL edges pairs some of
// its own with the centroid when many questions share the records (one
// question's walks pair them as they meet them, and keep no record that
// far). In 64 bits: two depths below 2^31 may not add up within 32.
template <class Deepest>
void choose_subtrees(std::size_t count, Deepest&& deepest, EdgeCount edges,
                     std::vector<std::uint8_t>& takes) {
  takes.assign(count, 0);
  const auto below = [&deepest, edges](std::size_t i) { return std::min(deepest(i), edges - 1); };
  EdgeCount later = 0;
  for (std::size_t i = count; i-- > 0;) {
    if (std::int64_t{below(i)} + later >= edges) takes[i] |= kMerges;
    if (!one_question && deepest(i) >= edges) takes[i] |= kReaches;
    later = std::max(later, below(i));
  }
  EdgeCount earlier = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (std::int64_t{below(i)} + earlier >= edges) takes[i] |= kMatches;
    earlier = std::max(earlier, below(i));
  }
}

// Whether a question of NL = `edges` can have a pair through a centroid whose
// subtrees reach `first` and `second` edges at most, the two deepest (0 for
// none): two subtrees' paths that add up to NL, or one NL long.
inline bool may_meet(EdgeCount edges, EdgeCount first, EdgeCount second) {
  return edges <= std::int64_t{first} + second;
}

// Readies an empty table for `to_merge` records of a question of NL =
// `edges`, addressed directly when its keys fit the box. There are at most
// as many keys as records, and as the question's box holds, but many paths
// may share one (a star of 100,000 leaves has one per weight): the table
// starts small and, past that, grows at once to room for them all, with
// one question.
template <class Value>
void prepare_for(HaveTable<Value>& table, EdgeCount edges, std::size_t to_merge) {
  table.address_directly(edges <= direct_through);
  if (table.direct()) return;  // the array has a cell for every key
  const std::optional<std::uint64_t> room = question_keys(edges).cells();
  const std::size_t most = room && *room < to_merge ? static_cast<std::size_t>(*room) : to_merge;
  const std::size_t likely = std::min(most, tuning.table_start_keys);
  // With many questions every thread's table is in use for longer, at once,
  // and records that share no key are seldom: it grows step by step, to
  // the keys it meets.
  table.prepare(likely, one_question ? most : likely);
}

// Merges those of `count` records, record(0) to record(count - 1), that
// have fewer than NL = `edges` edges into the table. Writes
// scratch.have_max_len.
template <class Value, class Record>
void merge_records(SplitTables<Value>& state, EdgeCount edges, std::size_t count, Record&& record) {
  HaveTable<Value>& into = state.table;
  EdgeCount deepest = state.scratch.have_max_len;
  // With one question the walks kept no record of NL edges or more.
  const bool all_below = one_question;
  if constexpr (kProbesInRing) {
    if (!into.direct()) {
      for_each_probed(
          into, count,
          [&record](std::size_t j) {
            const path_rec& r = record(j);
            return PathKey{r.sum, r.len};
          },
          [&record, edges, all_below](std::size_t j) { return all_below || record(j).len < edges; },
          [&](std::size_t i, const auto& probe) {
            const path_rec& r = record(i);
            into.merge({r.sum, r.len}, probe, Value::of_path(r.vertex));
            deepest = std::max(deepest, r.len);
          });
      state.scratch.have_max_len = deepest;
      return;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kProbeAhead < count) {
      into.prefetch({record(i + kProbeAhead).sum, record(i + kProbeAhead).len});
    }
    const path_rec& r = record(i);
    if (!all_below && r.len >= edges) continue;
    into.merge({r.sum, r.len}, Value::of_path(r.vertex));
    deepest = std::max(deepest, r.len);
  }
  state.scratch.have_max_len = deepest;
}

// Offers each of `count` records, record(0) to record(count - 1), its best
// partner in the table for question `q` (and counts its partners). Reads
// scratch.have_max_len.
template <class Value, class Record>
void match_records(SplitTables<Value>& state, const Question& q, std::size_t count,
                   Record&& record) {
  const HaveTable<Value>& in = state.table;
  // A partner's path has at least one edge and at most have_max_len.
  const EdgeCount longest = state.scratch.have_max_len;
  const auto may_have_partner = [longest, edges = q.NL,
                                 all_below = one_question](const path_rec& r) {
    return (all_below || r.len < edges) && edges - r.len <= longest;
  };
  if constexpr (kProbesInRing) {
    if (!in.direct()) {
      for_each_probed(
          in, count, [&record, &q](std::size_t j) { return complement(record(j), q); },
          [&record, &may_have_partner](std::size_t j) { return may_have_partner(record(j)); },
          [&](std::size_t i, const auto& probe) {
            const path_rec& r = record(i);
            const Value x = in.find(complement(r, q), probe);
            if (!x.empty()) state.matched(r, x);
          });
      return;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kProbeAhead < count && may_have_partner(record(i + kProbeAhead))) {
      in.prefetch(complement(record(i + kProbeAhead), q));
    }
    const path_rec& r = record(i);
    if (!may_have_partner(r)) continue;
    const Value x = in.find(complement(r, q));
    if (!x.empty()) state.matched(r, x);
  }
}

// Pairs centroid c with each of `count` records, record(0) to
// record(count - 1), exactly q.NS and q.NL away, when c may end a path (the
// records are all of ends).
template <class Record>
void meet_centroid(SplitState& state, Vertex c, const Question& q, std::size_t count,
                   Record&& record) {
  if (!is_end.empty() && is_end[static_cast<std::size_t>(c)] == 0) return;
  for (std::size_t i = 0; i < count; ++i) {
    const path_rec& r = record(i);
    if (r.len == q.NL && r.sum == q.NS) {
      state.offer(id_of[c], r.vertex);
      if (counting) state.count(1);
    }
  }
}

// What is left of `takes` (bits of choose_subtrees) once the pairs between
// subtrees were listed (centroid_listing.hpp): the count, when counting,
// and the centroid's own pairs.
inline std::uint8_t left_after_listing(std::uint8_t takes) {
  return listed_most != 0 && !counting ? takes & kReaches : takes;
}

// What a subtree's records are taken for by a question, by `takes` (bits of
// choose_subtrees).
template <class Value, class Record>
void take_records(SplitTables<Value>& state, Vertex c, const Question& q, std::uint8_t takes,
                  std::size_t count, Record&& record) {
  if ((takes & kReaches) != 0) meet_centroid(state, c, q, count, record);
  if ((takes & kMatches) != 0) match_records(state, q, count, record);
  if ((takes & kMerges) != 0) merge_records(state, q.NL, count, record);
}

// Empties the table once a centroid's records are all in.
template <class Value>
void done_with_table(SplitTables<Value>& state) {
  state.table.clear();
  state.scratch.have_max_len = 0;
}

// The most edges any question live in a component of `size` vertices asks
// for: how deep its centroid's subtrees are walked. Precondition: one is.
inline EdgeCount collect_limit(VertexCount size) {
  return question_list[by_length[live_questions(size) - 1]].NL;
}

// The two deepest of `count` subtrees' depths, deepest(i).
template <class Deepest>
std::pair<EdgeCount, EdgeCount> two_deepest(std::size_t count, Deepest&& deepest) {
  EdgeCount first = 0;
  EdgeCount second = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const EdgeCount d = deepest(i);
    if (d > first) {
      second = first;
      first = d;
    } else if (d > second) {
      second = d;
    }
  }
  return {first, second};
}

// Collects every subtree of centroid c into `records`, one segment each, in
// list order, to `limit` edges (the depth the live questions need), each
// record as `code` keeps it, pairing c with the vertices exactly NS and NL
// away on the way when one question is asked. Writes scratch.segments and,
// through dfs, scratch.deepest_recorded.
template <class Value, class Code>
void collect_subtrees(SplitTables<Value>& state, Vertex c, VertexCount size, EdgeCount limit,
                      const Code& code, std::vector<typename Code::Stored>& records) {
  std::vector<Segment>& segments = state.scratch.segments;
  segments.clear();
  // Reserved once at the size of the component, so that growing does not
  // touch fresh memory (the largest component comes first).
  segments.reserve(g[c].size());
  records.reserve(static_cast<std::size_t>(size));
  if (one_question) {
    const auto keep = [&records, &code](const path_rec& r) { records.push_back(code.encode(r)); };
    for (const auto& [v, w] : g[c]) {
      if (del[v] != 0) continue;
      state.scratch.deepest_recorded = 0;
      dfs(state, v, w, 1, c, limit, keep);
      segments.push_back(
          {static_cast<std::uint32_t>(records.size()), state.scratch.deepest_recorded});
    }
    return;
  }
  // Each question merges only its records of fewer than NL edges, and its
  // table is sized for them: the records counted by edges.
  std::vector<std::uint32_t>& up_to = state.scratch.up_to;
  up_to.clear();
  for (const auto& [v, w] : g[c]) {
    if (del[v] != 0) continue;
    state.scratch.deepest_recorded = 0;
    const auto levels = static_cast<std::uint32_t>(up_to.size());
    up_to.push_back(0);  // no record has 0 edges
    // A walk's depths come one more at a time, but the records of ends
    // alone may skip some.
    dfs(state, v, w, 1, c, limit, [&records, &code, &up_to, levels](const path_rec& r) {
      records.push_back(code.encode(r));
      const std::size_t at = levels + static_cast<std::uint32_t>(r.len);
      if (up_to.size() <= at) up_to.resize(at + 1, 0);
      ++up_to[at];
    });
    // As deep as the walk went, recorded or not: records_below reads the row
    // up to a question's NL - 1 when the walk reached NL.
    up_to.resize(levels + 1 + static_cast<std::size_t>(state.scratch.deepest_recorded), 0);
    for (std::size_t at = levels + 1; at < up_to.size(); ++at) up_to[at] += up_to[at - 1];
    segments.push_back(
        {static_cast<std::uint32_t>(records.size()), state.scratch.deepest_recorded, levels});
  }
}

// The records of segment i (first of them at `first`) that have fewer than
// NL = `edges` edges.
inline std::size_t records_below(const SplitScratch& from, std::size_t i, std::size_t first,
                                 EdgeCount edges) {
  const Segment& s = from.segments[i];
  if (one_question || s.deepest < edges) return s.last - first;
  return from.up_to[s.levels + static_cast<std::uint32_t>(edges) - 1];
}

// Matches and merges `count` subtrees of centroid c in turn for question
// `q`, in the table, which it leaves empty: subtree i reaches deepest(i)
// edges, has below(i) records of fewer than NL edges (what merging it
// adds), size(i) records in all, and records_of(i) gives its j-th. With
// --pairs, list(takes) lists the pairs between subtrees first
// (centroid_listing.hpp), compiled apart from this.
template <class Value, class Deepest, class Below, class Size, class RecordsOf, class List>
void pair_subtrees(SplitTables<Value>& state, Vertex c, const Question& q, std::size_t count,
                   Deepest&& deepest, Below&& below, Size&& size, RecordsOf&& records_of,
                   List&& list) {
  std::vector<std::uint8_t>& takes = state.scratch.takes;
  choose_subtrees(count, deepest, q.NL, takes);
  if (listed_most != 0) [[unlikely]] {
    list(takes);
    for (std::uint8_t& t : takes) t = left_after_listing(t);
  }
  std::size_t to_merge = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if ((takes[i] & kMerges) != 0) to_merge += below(i);
  }
  prepare_for(state.table, q.NL, to_merge);
  for (std::size_t i = 0; i < count; ++i) {
    if (takes[i] != 0) take_records(state, c, q, takes[i], size(i), records_of(i));
  }
  done_with_table(state);
}

// pair_subtrees over the collected subtrees of centroid c. The subtrees'
// segments are those `collected` holds, the scratch of the thread that
// collected them, which may be another's.
template <class Value, class Code>
void pair_question(SplitTables<Value>& state, Vertex c, const Question& q, const Code& code,
                   const std::vector<typename Code::Stored>& records,
                   const SplitScratch& collected) {
  const std::vector<Segment>& segments = collected.segments;
  const auto first = [&segments](std::size_t i) { return i == 0 ? 0 : segments[i - 1].last; };
  pair_subtrees(
      state, c, q, segments.size(), [&segments](std::size_t i) { return segments[i].deepest; },
      [&](std::size_t i) { return records_below(collected, i, first(i), q.NL); },
      [&](std::size_t i) { return segments[i].last - first(i); },
      [&](std::size_t i) {
        return [&records, &code, at = first(i)](std::size_t j) -> decltype(auto) {
          return code.decode(records[at + j]);
        };
      },
      [&](const std::vector<std::uint8_t>& takes) {
        list_question(state, q, code, records, collected, takes);
      });
}

// pair_through with the records kept as `code` keeps them, in `records`.
template <class Value, class Code>
void pair_through_as(SplitTables<Value>& state, Vertex c, VertexCount size, EdgeCount limit,
                     const Code& code, std::vector<typename Code::Stored>& records) {
  collect_subtrees(state, c, size, limit, code, records);
  const std::vector<Segment>& segments = state.scratch.segments;
  const auto [first, second] =
      two_deepest(segments.size(), [&segments](std::size_t i) { return segments[i].deepest; });
  const std::size_t live = live_questions(size);
  std::size_t meeting = 0;
  while (meeting < live && may_meet(question_list[by_length[meeting]].NL, first, second)) {
    ++meeting;  // the longer ones cannot meet either
  }
  pair_meeting_questions(state, c, meeting, code, records);  // questions_at_once.hpp
  records.clear();
}

// Finds the pairs through centroid c of a component of `size` vertices, for
// every question live in it: collects its subtrees once, then matches and
// merges them in turn for each question that can meet there. Leaves the
// table and the records empty. Precondition: a question is live.
//
// A large component's records are kept in eight bytes where their keys fit
// 32 bits, in twelve where they fit 64 and the weights take 64 bits:
// components split at the same time are apart, so a level's records could
// take sixteen bytes a vertex of the tree at once (at 10^8 vertices, the
// level below the first centroid made the run's peak).
template <class Value>
void pair_through(SplitTables<Value>& state, Vertex c, VertexCount size) {
  const EdgeCount limit = collect_limit(size);
  if (static_cast<std::size_t>(size) >= tuning.packed_records_vertices) {
    // Every record has 1 to `limit` edges, its sum in the box of a question
    // one edge longer.
    const KeyBox box = question_keys(limit + 1);
    if (const auto packed = PackedRecords::fitting(box, limit)) {
      pair_through_packed(state, c, size, limit, *packed);
      return;
    }
    if constexpr (kLongPackedRecords) {
      if (const auto packed = LongPackedRecords::fitting(box, limit)) {
        pair_through_packed(state, c, size, limit, *packed);
        return;
      }
    }
  }
  pair_through_as(state, c, size, limit, WideRecords{}, state.records);
}

}  // namespace vorlin::internal::VORLIN_SUMS

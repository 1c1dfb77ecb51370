// Many questions' pairs through one centroid in one pass over its records,
// in one table. What the table holds, the smallest vertex (and the count) a
// key of the subtrees merged so far, is the same for every question: only
// the key a record looks up differs. Each question matching and merging the
// records in its own table merged every record once a question; here each
// is merged once, and looked up once for each question it may meet.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "search/centroid_pairs.hpp"
#include "search/decompose.hpp"
#include "search/split_state.hpp"
#include "search/stop_request.hpp"
#include "search/team_loop.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"
#include "util/tuning.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// How many of the live questions by_length[first, last) from `first` on may
// share one table: those addressed as by_length[first] is, directly (the
// longest one's box then holds every key merged) or hashed; 1 when none
// but it, and 0 when the questions list their pairs (the listing goes a
// question at a time).
inline std::size_t questions_sharing_table(std::size_t first, std::size_t last) {
  if (one_question || listed_most != 0 || first >= last) return 0;
  const auto direct = [](std::size_t k) {
    return question_list[by_length[k]].NL <= direct_through;
  };
  std::size_t end = first + 1;
  while (end < last && direct(end) == direct(first)) ++end;
  return end - first;
}

// What one question asks of a subtree's records, copied beside its slot so
// that the pass over the records reads no list of questions.
struct AskingQuestion {
  PathSum NS;
  EdgeCount NL;
  std::uint32_t slot;  // its place in by_length, that of its FoundPairs
};

// What choose_subtrees reads of one of a centroid's subtrees: the most
// edges of its records, and the most of the subtrees before and after it
// (0 for none). The deepest of several depths held below NL is the deepest
// of them held below NL, so these give every question's choice: a row of
// choices a question took questions times subtrees bytes, 100 MB at a star
// of 10^6 leaves and 100 questions.
struct SubtreeDepths {
  EdgeCount depth;
  EdgeCount before;
  EdgeCount after;
};

// What choose_subtrees says of subtree `d` for a question of NL = `edges`.
inline std::uint8_t takes_of(const SubtreeDepths& d, EdgeCount edges) {
  const std::int64_t most = std::int64_t{edges} - 1;
  const std::int64_t below = std::min<std::int64_t>(d.depth, most);
  const std::int64_t others_most = std::max<std::int64_t>(most, 0);
  std::uint8_t takes = 0;
  if (below + std::min<std::int64_t>(d.after, others_most) >= edges) takes |= kMerges;
  if (!one_question && d.depth >= edges) takes |= kReaches;
  if (below + std::min<std::int64_t>(d.before, others_most) >= edges) takes |= kMatches;
  return takes;
}

// How deep subtree `d` is merged for the questions by_length[first, end):
// below the NL of the longest that merges it, 0 for none.
inline EdgeCount merged_below(const SubtreeDepths& d, std::size_t first, std::size_t end) {
  EdgeCount below = 0;
  for (std::size_t k = first; k < end; ++k) {
    const EdgeCount edges = question_list[by_length[k]].NL;
    if ((takes_of(d, edges) & kMerges) != 0) below = std::max(below, edges);
  }
  return below;
}

// The questions by_length[first, end) whose choice of subtree `d` has
// `bit`, into `out`.
inline void questions_taking(const SubtreeDepths& d, std::size_t first, std::size_t end,
                             std::uint8_t bit, std::vector<AskingQuestion>& out) {
  out.clear();
  for (std::size_t k = first; k < end; ++k) {
    const Question& q = question_list[by_length[k]];
    if ((takes_of(d, q.NL) & bit) == 0) continue;
    out.push_back({PathSum{q.NS}, q.NL, static_cast<std::uint32_t>(k)});
  }
}

// The lists of the questions that match and reach each subtree, and what
// the pass over its records reads of them.
struct QuestionsScratch {
  std::vector<EdgeCount> after;  // SubtreeDepths::after of each subtree
  std::vector<AskingQuestion> matching;
  std::vector<std::uint32_t> past;  // count_past's of `matching`
  std::vector<AskingQuestion> reaching;
};
inline thread_local QuestionsScratch questions_scratch;

// past[l], for l from 0 to the longest question's NL: how many of
// `matching`, which runs by NL, have NL <= l.
inline void count_past(const std::vector<AskingQuestion>& matching,
                       std::vector<std::uint32_t>& past) {
  past.clear();
  std::uint32_t k = 0;
  for (EdgeCount l = 0; l <= matching.back().NL; ++l) {
    while (k < matching.size() && matching[k].NL <= l) ++k;
    past.push_back(k);
  }
}

// Offers each of `count` records its partners in the table for every
// question of `matching` (in their order, by NL), and pairs centroid c with
// those exactly a question of `reaching` away. A record of l edges meets
// the questions of NL past l and no more than l + have_max_len (a partner
// has at least one edge and no more than the deepest merged), a run of
// `matching`: past[l] to past[l + have_max_len]. Reads
// scratch.have_max_len.
template <class Value, class Record>
void match_for_all(SplitTables<Value>& state, Vertex c, std::size_t count, Record&& record,
                   const std::vector<AskingQuestion>& matching,
                   const std::vector<std::uint32_t>& past,
                   const std::vector<AskingQuestion>& reaching) {
  const HaveTable<Value>& in = state.table;
  const std::int64_t longest = state.scratch.have_max_len;
  const auto top = static_cast<std::int64_t>(past.size()) - 1;  // the longest NL, or -1
  const bool centroid_ends = is_end.empty() || is_end[static_cast<std::size_t>(c)] != 0;
  for (std::size_t j = 0; j < count; ++j) {
    const path_rec& r = record(j);
    if (r.len < top) {
      const std::uint32_t from = past[static_cast<std::size_t>(r.len)];
      const std::uint32_t to = past[static_cast<std::size_t>(std::min(top, r.len + longest))];
      for (std::uint32_t k = from; k < to; ++k) {
        const AskingQuestion& q = matching[k];
        const Value x = in.find({q.NS - r.sum, q.NL - r.len});
        if (x.empty()) continue;
        state.aim(q.slot);
        state.matched(r, x);
      }
    }
    if (!centroid_ends) continue;
    for (const AskingQuestion& q : reaching) {
      if (r.len != q.NL || r.sum != q.NS) continue;
      state.aim(q.slot);
      state.offer(id_of[c], r.vertex);
      if (counting) state.count(1);
    }
  }
}

// Matches and merges `count` subtrees of centroid c in turn for the live
// questions by_length[first, first + questions), in one table, which it
// leaves empty: each question's finds go to its own slot of `state`.
// deepest(i), size(i) and records_of(i) are as pair_subtrees reads them.
// Precondition: questions_sharing_table chose them.
template <class Value, class Deepest, class Size, class RecordsOf>
void pair_subtrees_at_once(SplitTables<Value>& state, Vertex c, std::size_t first,
                           std::size_t questions, std::size_t count, Deepest&& deepest, Size&& size,
                           RecordsOf&& records_of) {
  QuestionsScratch& s = questions_scratch;
  const std::size_t end = first + questions;
  s.after.resize(count);
  EdgeCount most = 0;
  for (std::size_t i = count; i-- > 0;) {
    s.after[i] = most;
    most = std::max<EdgeCount>(most, deepest(i));
  }
  std::size_t to_merge = 0;
  most = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const SubtreeDepths d{deepest(i), most, s.after[i]};
    if (merged_below(d, first, end) != 0) to_merge += size(i);
    most = std::max(most, d.depth);
  }
  // The longest question's box holds every key merged.
  prepare_for(state.table, question_list[by_length[end - 1]].NL, to_merge);
  most = 0;
  for (std::size_t i = 0; i < count && !stop_asked(); ++i) {
    const SubtreeDepths d{deepest(i), most, s.after[i]};
    most = std::max(most, d.depth);
    questions_taking(d, first, end, kMatches, s.matching);
    questions_taking(d, first, end, kReaches, s.reaching);
    const auto record = records_of(i);
    s.past.clear();
    if (!s.matching.empty()) count_past(s.matching, s.past);
    if (!s.matching.empty() || !s.reaching.empty()) {
      match_for_all(state, c, size(i), record, s.matching, s.past, s.reaching);
    }
    const EdgeCount below = merged_below(d, first, end);
    if (below != 0) merge_records(state, below, size(i), record);
  }
  done_with_table(state);
}

// pair_subtrees_at_once over the subtrees of centroid c that `collected`
// holds the segments of, as pair_question reads them.
template <class Value, class Code>
void pair_questions_at_once(SplitTables<Value>& state, Vertex c, std::size_t first,
                            std::size_t questions, const Code& code,
                            const std::vector<typename Code::Stored>& records,
                            const SplitScratch& collected) {
  const std::vector<Segment>& segments = collected.segments;
  const auto start = [&segments](std::size_t i) { return i == 0 ? 0 : segments[i - 1].last; };
  pair_subtrees_at_once(
      state, c, first, questions, segments.size(),
      [&segments](std::size_t i) { return segments[i].deepest; },
      [&](std::size_t i) { return segments[i].last - start(i); },
      [&](std::size_t i) {
        return [&records, &code, at = start(i)](std::size_t j) -> decltype(auto) {
          return code.decode(records[at + j]);
        };
      });
}

// The questions by_length[from, to) at centroid c, in one table when more
// than one, into `state`'s slots; `collected` holds the segments.
template <class Value, class Code>
void pair_group(SplitTables<Value>& state, Vertex c, std::size_t from, std::size_t to,
                const Code& code, const std::vector<typename Code::Stored>& records,
                const SplitScratch& collected) {
  if (to - from > 1) {
    pair_questions_at_once(state, c, from, to - from, code, records, collected);
    return;
  }
  state.aim(from);
  pair_question(state, c, question_list[by_length[from]], code, records, collected);
}

// The groups of the first `meeting` live questions, as [first, last),
// longest first: each run that questions_sharing_table lets share a table
// cut into at most `groups` of neighbouring lengths.
inline std::vector<std::pair<std::size_t, std::size_t>> question_groups(std::size_t meeting,
                                                                        std::size_t groups) {
  std::vector<std::pair<std::size_t, std::size_t>> all;
  for (std::size_t k = 0; k < meeting;) {
    const std::size_t run = std::max<std::size_t>(questions_sharing_table(k, meeting), 1);
    const std::size_t cut = std::min(groups, run);
    for (std::size_t part = 0; part < cut; ++part) {
      all.emplace_back(k + part * run / cut, k + (part + 1) * run / cut);
    }
    k += run;
  }
  std::reverse(all.begin(), all.end());
  return all;
}

// The first `meeting` live questions at centroid c shared with the pool's
// free threads, the records and segments the calling thread's, read only:
// in groups of neighbouring lengths (tuning.threads_a_question_group), a
// group an item in one table, the longest groups first (taken last,
// shortest first, the longest kept the team waiting for the last few
// threads). Each item writes the finds of its own questions, added in
// question order once all are done, so nothing depends on who paired which.
template <class Value, class Code>
void pair_questions_shared(SplitTables<Value>& state, Vertex c, std::size_t meeting,
                           const Code& code, const std::vector<typename Code::Stored>& records) {
  const SplitScratch& collected = state.scratch;
  const std::vector<std::pair<std::size_t, std::size_t>> groups = question_groups(
      meeting, std::max<std::size_t>(
                   static_cast<std::size_t>(search_threads) / tuning.threads_a_question_group, 1));
  std::vector<FoundPairs> found(meeting);
  team_loop(groups.size(), [&](std::size_t i) {
    if (stop_asked()) return;
    ready_thread();
    SplitTables<Value> item_state(found.data());
    pair_group(item_state, c, groups[i].first, groups[i].second, code, records, collected);
  });
  for (std::size_t k = 0; k < meeting; ++k) {
    state.aim(k);
    state.add(found[k]);
  }
}

// With many questions and records enough, the questions are shared with the
// pool's free threads (tuning.shared_questions_records); else this thread
// pairs them, those addressed alike at once.
template <class Value, class Code>
void pair_meeting_questions(SplitTables<Value>& state, Vertex c, std::size_t meeting,
                            const Code& code, const std::vector<typename Code::Stored>& records) {
  if (meeting > 1 && records.size() >= tuning.shared_questions_records && in_search_pool()) {
    pair_questions_shared(state, c, meeting, code, records);
    return;
  }
  for (std::size_t k = 0; k < meeting && !stop_asked();) {
    const std::size_t run = std::max<std::size_t>(questions_sharing_table(k, meeting), 1);
    pair_group(state, c, k, k + run, code, records, state.scratch);
    k += run;
  }
}

}  // namespace vorlin::internal::VORLIN_SUMS

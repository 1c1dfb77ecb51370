// The pairs through one centroid found by the whole team, for the largest
// components, whose centroid would otherwise keep the rest of the team
// waiting.
//
// The subtrees are collected at once, each into its own stretch of one
// array (a subtree has no more records than vertices), runs of neighbouring
// subtrees one thread each. The records are dealt into parts by a keyed hash
// of shared_key, each part keeping them in the order of the array; a part is
// matched and merged as pair_through would the whole, subtree after subtree,
// in a table of its own. A record's partners all lie in its part, so every
// qualifying pair is found in exactly one; the best pair is the smallest
// found and the count the sum, whatever the order the parts ran in.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "search/centroid_pairs.hpp"
#include "search/decompose.hpp"
#include "search/split_state.hpp"
#include "util/bucket_offsets.hpp"
#include "util/team_error.hpp"
#include "util/tuning.hpp"

namespace vorlin {

// How many records ahead the parts' scattered records are asked for.
inline constexpr std::size_t kRecordsAhead = 32;

// The key of `r`, or of the partner it needs for question `q`, whichever
// comes first: a record and its partners share it, so a table that holds
// only the keys of one share can match them. A record of q.NL edges or more
// has no partner: its own key, which puts it anywhere.
inline PathKey shared_key(const path_rec& r, const Question& q) {
  const PathKey own_key{r.sum, r.len};
  if (r.len >= q.NL) return own_key;
  return std::min(own_key, complement(r, q));
}

// The part of `parts` that `r` is dealt to for question `q`.
inline std::uint16_t part_of(const PathKeyHash& spread, std::size_t parts, const path_rec& r,
                             const Question& q) {
  return static_cast<std::uint16_t>(((spread(shared_key(r, q)) >> 32) * parts) >> 32);
}

// A subtree of the centroid and its stretch of the records' array.
struct TeamSubtree {
  std::int32_t top;
  std::int32_t weight;       // of the edge from the centroid
  std::uint32_t first;       // where its stretch starts
  std::uint32_t vertices;    // the stretch's length: no more records than vertices
  std::uint32_t count = 0;   // records collected
  std::int32_t deepest = 0;  // most edges of a record's path
};

// How the team shares the work at one centroid.
struct TeamPlan {
  std::vector<TeamSubtree> subtrees;
  std::uint32_t array_length = 0;  // the stretches end to end
  std::size_t parts = 0;
  std::vector<std::size_t> runs;  // each run's first subtree, then the end
  PathKeyHash spread;             // deals the records into parts
  std::size_t run_count() const { return runs.size() - 1; }
};

// The records as collected, each with its part, and how many each run has
// in each part (then where each run's share of each part starts).
struct TeamRecords {
  std::unique_ptr<path_rec[]> records;
  std::unique_ptr<std::uint16_t[]> part;
  std::vector<std::uint64_t> in_part;  // per run, per part
};

// The subtrees of centroid c, `above` being the vertex above it (-1 for
// none), whose piece is the component less c's subtree, and the runs and
// parts the team takes them in.
inline TeamPlan plan_team_work(std::int32_t c, std::int32_t above, std::int32_t size) {
  TeamPlan plan;
  for (const auto& [v, w] : g[c]) {
    if (del[v] != 0) continue;
    const auto vertices = static_cast<std::uint32_t>(v == above ? size - S[c] : S[v]);
    plan.subtrees.push_back({v, w, plan.array_length, vertices});
    plan.array_length += vertices;  // at most size - 1 in all
  }
  // Runs of neighbouring subtrees of about equal vertices, one thread each:
  // a star's leaves are many, a path's two halves few.
  plan.parts = std::min(tuning.parts_per_thread * static_cast<std::size_t>(search_threads),
                        tuning.most_parts);
  const std::uint32_t run_vertices =
      std::max<std::uint32_t>(static_cast<std::uint32_t>(plan.array_length / plan.parts), 1);
  plan.runs.push_back(0);
  for (std::size_t i = 0; i < plan.subtrees.size();) {
    std::uint32_t taken = 0;
    while (i < plan.subtrees.size() && taken < run_vertices) taken += plan.subtrees[i++].vertices;
    plan.runs.push_back(i);
  }
  return plan;
}

// Collects every subtree into its stretch, a run a thread at a time, to
// the depth the questions live in a component of `size` vertices need; run
// r's own finds go to found[r]. With `dealing` (one question asked), each
// record's part is noted as it is collected and counted per run and part;
// else deal_for does it for each question in turn.
inline TeamRecords collect_on_team(TeamPlan& plan, std::int32_t c, std::int32_t size,
                                   const Question* dealing, std::vector<FoundPairs>& found) {
  const std::size_t parts = plan.parts;
  const PathKeyHash& spread = plan.spread;
  // Left unwritten until the thread that collects a stretch fills it.
  TeamRecords out{std::make_unique_for_overwrite<path_rec[]>(plan.array_length),
                  std::make_unique_for_overwrite<std::uint16_t[]>(plan.array_length),
                  std::vector<std::uint64_t>(plan.run_count() * parts, 0)};
  found.assign(plan.run_count(), FoundPairs{});
  const std::int32_t limit = collect_limit(size);
  TeamError errors;
#pragma omp parallel for num_threads(search_threads) schedule(dynamic, 1)
  for (std::size_t r = 0; r < plan.run_count(); ++r) {
    errors.run([&] {
      ready_thread();
      SplitState run_state(&found[r]);
      std::uint64_t* const in_part = out.in_part.data() + r * parts;
      for (std::size_t i = plan.runs[r]; i < plan.runs[r + 1]; ++i) {
        TeamSubtree& t = plan.subtrees[i];
        std::uint32_t k = t.first;
        run_state.scratch.deepest_recorded = 0;
        if (dealing != nullptr) {
          dfs(run_state, t.top, t.weight, 1, c, limit, [&](const path_rec& rec) {
            out.records[k] = rec;
            ++in_part[out.part[k++] = part_of(spread, parts, rec, *dealing)];
          });
        } else {
          dfs(run_state, t.top, t.weight, 1, c, limit,
              [&](const path_rec& rec) { out.records[k++] = rec; });
        }
        t.count = k - t.first;
        t.deepest = run_state.scratch.deepest_recorded;
      }
    });
  }
  errors.rethrow();
  return out;
}

// Calls visit(row, k) for the place k of every record collected, a run a
// thread at a time, in the array's order within a run; row is the run's
// row of the counts per part.
template <class Visit>
void for_each_record_by_run(const TeamPlan& plan, TeamRecords& records, Visit&& visit) {
  TeamError errors;
#pragma omp parallel for num_threads(search_threads) schedule(dynamic, 1)
  for (std::size_t r = 0; r < plan.run_count(); ++r) {
    errors.run([&] {
      std::uint64_t* const row = records.in_part.data() + r * plan.parts;
      for (std::size_t i = plan.runs[r]; i < plan.runs[r + 1]; ++i) {
        const TeamSubtree& t = plan.subtrees[i];
        for (std::uint32_t k = t.first; k < t.first + t.count; ++k) visit(row, k);
      }
    });
  }
  errors.rethrow();
}

// The part of a record that question `q` need not see: one of more than
// q.NL edges (parts are far fewer).
inline constexpr std::uint16_t kUndealt = UINT16_MAX;

// Notes each record's part for question `q` and counts them per run and
// part.
inline void deal_for(const TeamPlan& plan, TeamRecords& records, const Question& q) {
  std::fill(records.in_part.begin(), records.in_part.end(), 0);
  for_each_record_by_run(plan, records, [&](std::uint64_t* in_part, std::uint32_t k) {
    const path_rec& r = records.records[k];
    if (r.len > q.NL) {
      records.part[k] = kUndealt;
    } else {
      ++in_part[records.part[k] = part_of(plan.spread, plan.parts, r, q)];
    }
  });
}

// Lists each part's records by their places in the array, in the array's
// order, from the counts turned into offsets; part p's are
// dealt[part_first[p]] to dealt[part_first[p + 1] - 1]. Places of four bytes
// rather than copies of sixteen: at 10^7 vertices a copy was the run's peak.
// `dealt` has room for every record collected, and is reused question after
// question.
inline void deal_on_team(const TeamPlan& plan, TeamRecords& records,
                         std::vector<std::uint64_t>& part_first, std::uint32_t* dealt) {
  bucket_offsets(records.in_part, plan.run_count(), plan.parts, part_first);
  for_each_record_by_run(plan, records, [&](std::uint64_t* next, std::uint32_t k) {
    if (records.part[k] != kUndealt) dealt[next[records.part[k]]++] = k;
  });
}

// The subtree whose stretch holds place k, looked for from subtree i (that
// of an earlier place) by steps that double: a part reads a few of a star's
// leaves, and a search over all of them was slower than the whole search on
// one thread.
inline std::size_t subtree_holding(const std::vector<TeamSubtree>& subtrees, std::size_t i,
                                   std::uint32_t k) {
  std::size_t step = 1;
  while (i + step < subtrees.size() && subtrees[i + step].first <= k) {
    i += step;
    step *= 2;
  }
  const auto after = std::upper_bound(
      subtrees.begin() + static_cast<std::ptrdiff_t>(i),
      subtrees.begin() + static_cast<std::ptrdiff_t>(std::min(i + step, subtrees.size())), k,
      [](std::uint32_t place, const TeamSubtree& t) { return place < t.first; });
  return static_cast<std::size_t>(after - subtrees.begin()) - 1;
}

// Matches and merges the records dealt[from, end) of one part, subtree after
// subtree, in the calling thread's table, for question `q` through
// centroid c.
template <class Value>
void match_part(SplitTables<Value>& state, std::int32_t c, const Question& q, const TeamPlan& plan,
                const path_rec* records, const std::uint32_t* dealt, std::uint64_t from,
                std::uint64_t end, const std::vector<std::uint8_t>& takes) {
  prepare_for(state.table, q.NL, static_cast<std::size_t>(end - from));
  std::size_t i = 0;  // the subtree of the last record taken
  while (from < end) {
    i = subtree_holding(plan.subtrees, i, dealt[from]);
    const std::uint32_t past = plan.subtrees[i].first + plan.subtrees[i].count;
    std::uint64_t stop = from + 1;
    while (stop < end && dealt[stop] < past) ++stop;
    // The records lie apart in the array: each is asked for well ahead.
    const auto record = [records, dealt, from, stop](std::size_t j) -> const path_rec& {
      if (from + j + kRecordsAhead < stop) {
        __builtin_prefetch(&records[dealt[from + j + kRecordsAhead]]);
      }
      return records[dealt[from + j]];
    };
    const auto count = static_cast<std::size_t>(stop - from);
    if (takes[i] != 0) take_records(state, c, q, takes[i], count, record);
    from = stop;
  }
  done_with_table(state);
}

// pair_through on every thread of the team: see the top of this file. The
// records are collected once; each question that can meet at c deals them
// into parts by its own keys, as a record's partners differ from question
// to question.
template <class Value>
void pair_through_on_threads(SplitTables<Value>& state, std::int32_t c, std::int32_t above,
                             std::int32_t size) {
  TeamPlan plan = plan_team_work(c, above, size);
  std::vector<FoundPairs> run_found;
  const Question* const dealing = one_question ? &question_list[0] : nullptr;
  TeamRecords records = collect_on_team(plan, c, size, dealing, run_found);
  // Pairs with the centroid found on the way, one question asked.
  for (const FoundPairs& f : run_found) state.add(f);
  const std::vector<TeamSubtree>& subtrees = plan.subtrees;
  const auto deepest = [&subtrees](std::size_t i) { return subtrees[i].deepest; };
  const auto [first, second] = two_deepest(subtrees.size(), deepest);
  const std::size_t live = live_questions(size);
  // Subtrees that can neither meet an earlier one nor a later one are dealt
  // all the same, and passed over. A byte a subtree: each part reads a few
  // of a star's leaves, a cache miss apiece.
  std::vector<std::uint8_t> takes;
  std::vector<std::uint64_t> part_first;
  std::vector<FoundPairs> part_found(plan.parts);
  std::size_t collected = 0;
  for (const TeamSubtree& t : subtrees) collected += t.count;
  const auto dealt = std::make_unique_for_overwrite<std::uint32_t[]>(collected);
  for (std::size_t k = 0; k < live; ++k) {
    const std::uint32_t at = by_length[k];
    const Question& q = question_list[at];
    if (!may_meet(q.NL, first, second)) break;  // nor can the longer ones
    if (dealing == nullptr) deal_for(plan, records, q);
    choose_subtrees(subtrees.size(), deepest, q.NL, takes);
    deal_on_team(plan, records, part_first, dealt.get());
    std::fill(part_found.begin(), part_found.end(), FoundPairs{});
    TeamError errors;
#pragma omp parallel for num_threads(search_threads) schedule(dynamic, 1)
    for (std::size_t p = 0; p < plan.parts; ++p) {
      errors.run([&] {
        ready_thread();
        SplitTables<Value> part_state(&part_found[p]);
        match_part(part_state, c, q, plan, records.records.get(), dealt.get(), part_first[p],
                   part_first[p + 1], takes);
      });
    }
    errors.rethrow();
    state.aim(at);
    for (const FoundPairs& f : part_found) state.add(f);
  }
}

}  // namespace vorlin

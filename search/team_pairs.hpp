// The pairs through one centroid found by the whole team, for the largest
// components, whose centroid would otherwise keep the rest of the team
// waiting.
//
// The subtrees are collected at once, each into its own stretch of one
// array (a subtree has no more records than vertices), runs of neighbouring
// subtrees one thread each; a large subtree is first cut into pieces below
// the few vertices of its head, each piece a stretch of its own. The
// records are dealt into parts by a keyed hash of shared_key, each part
// keeping them in the order of the array; a part is matched and merged as
// pair_through would the whole, subtree after subtree, in a table of its
// own. A record's partners all lie in its part, so every
// qualifying pair is found in exactly one; the best pair is the smallest
// found and the count the sum, whatever the order the parts ran in.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "search/centroid_listing.hpp"
#include "search/centroid_pairs.hpp"
#include "search/decompose.hpp"
#include "search/questions_at_once.hpp"
#include "search/record_codes.hpp"
#include "search/split_state.hpp"
#include "search/sum_buckets.hpp"
#include "search/team_loop.hpp"
#include "tree/sum_width.hpp"
#include "util/bucket_offsets.hpp"
#include "util/quantities.hpp"
#include "util/team_error.hpp"
#include "util/tuning.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// How many records ahead the parts' scattered records are asked for.
inline constexpr std::size_t kRecordsAhead = 32;

// The key of `r`, or of the partner it needs for question `q`, whichever
// comes first: a record and its partners share it, so a table that holds
// only the keys of one share can match them. A record of q.NL edges or more
// has no partner: its own key, which puts it anywhere.
[[gnu::always_inline]] inline PathKey shared_key(const path_rec& r, const Question& q) {
  const PathKey own_key{r.sum, r.len};
  if (r.len >= q.NL) return own_key;
  return std::min(own_key, complement(r, q));
}

// The part of `parts` that `r` is dealt to for question `q`.
[[gnu::always_inline]] inline std::uint16_t part_of(const PathKeyHash& spread, std::size_t parts,
                                                    const path_rec& r, const Question& q) {
  return static_cast<std::uint16_t>(((spread(shared_key(r, q)) >> 32) * parts) >> 32);
}

// A subtree of the centroid and its stretch of the records' array.
struct TeamSubtree {
  Vertex top;
  LinkWeight weight;       // of the edge from the centroid
  std::uint32_t first;     // where its stretch starts
  std::uint32_t vertices;  // the stretch's length: no more records than vertices
  EdgeCount deepest = 0;   // most edges of a path walked
};

// What one thread collects at a time: a whole subtree, or, of a large one,
// the part below a vertex, or its head, the vertices above its parts,
// recorded while it was cut (top -1). A piece's records lie at the start of
// its own stretch, inside its subtree's.
struct TeamPiece {
  Vertex top;
  Vertex from;  // the vertex above `top`
  PathSum sum;  // of the path from the centroid to `top`
  EdgeCount len;
  std::uint32_t first;
  std::uint32_t vertices;
  std::uint32_t subtree;
  std::uint32_t count = 0;  // records collected
  EdgeCount deepest = 0;    // most edges of a path walked
};

// How the team shares the work at one centroid.
struct TeamPlan {
  std::vector<TeamSubtree> subtrees;
  std::vector<TeamPiece> pieces;     // in the array's order
  std::uint32_t array_length = 0;    // the stretches end to end
  std::uint32_t piece_vertices = 1;  // the most a piece cut from a subtree has
  std::size_t parts = 0;
  std::vector<std::size_t> runs;  // each run's first piece, then the end
  PathKeyHash spread;             // deals the records into parts
  std::size_t run_count() const { return runs.size() - 1; }
};

// The records as collected, and how many each run has in each part (then
// where each run's share of each part starts).
template <class Code>
struct TeamRecords {
  Code code;
  std::unique_ptr<typename Code::Stored[]> records;
  std::vector<std::uint64_t> in_part;  // per run, per part
  path_rec at(std::uint32_t k) const { return code.decode(records[k]); }
};

// The subtrees of centroid c, `above` being the vertex above it (-1 for
// none), whose piece is the component less c's subtree, and the parts the
// team deals their records into.
inline TeamPlan plan_team_work(Vertex c, Vertex above, VertexCount size) {
  // The records' array and its stretches are placed in 32 bits: a
  // component's vertices must fit.
  static_assert(sizeof(VertexCount) <= sizeof(std::uint32_t), "a vertex count is 32 bits");
  TeamPlan plan;
  for (const auto& [v, w] : g[c]) {
    if (del[v] != 0) continue;
    const auto vertices = static_cast<std::uint32_t>(v == above ? size - S[c] : S[v]);
    plan.subtrees.push_back({v, w, plan.array_length, vertices});
    plan.array_length += vertices;  // at most size - 1 in all
  }
  plan.parts = std::min(tuning.parts_per_thread * static_cast<std::size_t>(search_threads),
                        tuning.most_parts);
  // Pieces of half a part's share: a subtree of half the component (the
  // rule in a random tree) would keep one thread walking while the rest
  // wait.
  plan.piece_vertices =
      std::max<std::uint32_t>(static_cast<std::uint32_t>(plan.array_length / plan.parts / 2), 1);
  return plan;
}

// Runs of neighbouring pieces of about equal vertices, one thread each: a
// star's leaves are many, a path's two halves few.
inline void plan_runs(TeamPlan& plan) {
  const std::uint32_t run_vertices =
      std::max<std::uint32_t>(static_cast<std::uint32_t>(plan.array_length / plan.parts), 1);
  plan.runs.assign(1, 0);
  for (std::size_t i = 0; i < plan.pieces.size();) {
    std::uint32_t taken = 0;
    while (i < plan.pieces.size() && taken < run_vertices) taken += plan.pieces[i++].vertices;
    plan.runs.push_back(i);
  }
}

// The vertices of the subtree below `u`, entered from `from`, at centroid c
// of a component of `size` vertices. S holds the sizes rooted at the
// component's entry, less c's subtree along the way down to c: below a
// vertex that way leads up, past it, its size is the rest of the piece
// above c less what lies below `from`. Going up is going to a larger size.
inline std::uint32_t vertices_below(Vertex u, Vertex from, Vertex c, VertexCount size) {
  if (S[u] > S[from]) return static_cast<std::uint32_t>(size - S[c] - S[from]);
  return static_cast<std::uint32_t>(S[u]);
}

// Cuts subtree t of centroid c into pieces of tuning.team_piece_vertices
// to plan.piece_vertices vertices below the vertices of its head (each of
// which has more, or roots fewer than a piece takes): the
// head's records go to the front of t's stretch, and each piece gets a
// stretch of its vertices from the back. Pairs the centroid with the head's
// vertices NS and NL away, one question asked, into `state`.
template <class Code>
void cut_subtree(SplitState& state, const TeamPlan& plan, std::uint32_t index, Vertex c,
                 VertexCount size, EdgeCount limit, TeamRecords<Code>& out,
                 std::vector<TeamPiece>& pieces) {
  const TeamSubtree& t = plan.subtrees[index];
  std::uint32_t front = t.first;
  std::uint32_t back = t.first + t.vertices;
  state.scratch.deepest_recorded = 0;
  const auto keep = [&out, &front](const path_rec& r) {
    out.records[front++] = out.code.encode(r);
  };
  struct Head {
    Vertex u;
    Vertex from;
    PathSum sum;
    EdgeCount len;
  };
  std::vector<Head> heads;
  if (record_any_vertex(state, state.scratch.deepest_recorded, c, t.top, t.weight, 1, limit,
                        keep)) {
    heads.push_back({t.top, c, t.weight, 1});
  }
  while (!heads.empty()) {
    const Head h = heads.back();
    heads.pop_back();
    for (const auto& [v, w] : g[h.u]) {
      if (del[v] != 0 || v == h.from) continue;
      const PathSum sum = h.sum + w;
      const EdgeCount len = h.len + 1;
      const std::uint32_t below = vertices_below(v, h.u, c, size);
      // A piece of a few vertices costs the team more to keep and deal
      // than the head's thread takes to walk it: a caterpillar's legs, a
      // piece each, made millions. [the team's shared pairs, pieces]
      if (below <= plan.piece_vertices && below >= tuning.team_piece_vertices) {
        back -= below;
        pieces.push_back({v, h.u, sum, len, back, below, index});
      } else if (record_any_vertex(state, state.scratch.deepest_recorded, c, v, sum, len, limit,
                                   keep)) {
        heads.push_back({v, h.u, sum, len});
      }
    }
  }
  assert(front <= back);
  TeamPiece head{-1, c, 0, 0, t.first, front - t.first, index};
  head.count = front - t.first;
  head.deepest = state.scratch.deepest_recorded;
  pieces.push_back(head);
}

// Lists the pieces of every subtree, cutting those of more than
// plan.piece_vertices vertices on the team, one a thread; found[i] gets
// what the cut of the i-th found.
template <class Code>
void plan_pieces(TeamPlan& plan, Vertex c, VertexCount size, EdgeCount limit,
                 TeamRecords<Code>& out, std::vector<FoundPairs>& found) {
  std::vector<std::uint32_t> large;
  for (std::uint32_t i = 0; i < plan.subtrees.size(); ++i) {
    const TeamSubtree& t = plan.subtrees[i];
    if (t.vertices > plan.piece_vertices) {
      large.push_back(i);
    } else {
      plan.pieces.push_back({t.top, c, t.weight, 1, t.first, t.vertices, i});
    }
  }
  std::vector<std::vector<TeamPiece>> cut(large.size());
  found.assign(large.size(), FoundPairs{});
  team_loop(large.size(), [&](std::size_t i) {
    ready_thread();
    SplitState cut_state(&found[i]);
    cut_subtree(cut_state, plan, large[i], c, size, limit, out, cut[i]);
  });
  for (const std::vector<TeamPiece>& pieces : cut) {
    plan.pieces.insert(plan.pieces.end(), pieces.begin(), pieces.end());
  }
  std::sort(plan.pieces.begin(), plan.pieces.end(),
            [](const TeamPiece& a, const TeamPiece& b) { return a.first < b.first; });
}

// Collects every piece into its stretch, a run a thread at a time, to
// the depth the questions live in a component of `size` vertices need; run
// r's own finds go to found[r]. With `dealing` (one question asked), each
// record's part is counted per run and part as it is collected; else
// count_parts does it for each question in turn.
template <class Code>
void collect_on_team(TeamPlan& plan, Vertex c, EdgeCount limit, const Question* dealing,
                     TeamRecords<Code>& out, std::vector<FoundPairs>& found) {
  const std::size_t parts = plan.parts;
  const PathKeyHash& spread = plan.spread;
  out.in_part.assign(plan.run_count() * parts, 0);
  found.assign(plan.run_count(), FoundPairs{});
  team_loop(plan.run_count(), [&](std::size_t r) {
    ready_thread();
    SplitState run_state(&found[r]);
    std::uint64_t* const in_part = out.in_part.data() + r * parts;
    for (std::size_t i = plan.runs[r]; i < plan.runs[r + 1]; ++i) {
      TeamPiece& piece = plan.pieces[i];
      if (piece.top < 0) {  // a head, recorded already
        if (dealing == nullptr) continue;
        for (std::uint32_t k = piece.first; k < piece.first + piece.count; ++k) {
          ++in_part[part_of(spread, parts, out.at(k), *dealing)];
        }
        continue;
      }
      std::uint32_t k = piece.first;
      run_state.scratch.deepest_recorded = 0;
      if (dealing != nullptr) {
        dfs_below(run_state, piece.top, piece.sum, piece.len, piece.from, c, limit,
                  [&](const path_rec& rec) {
                    out.records[k++] = out.code.encode(rec);
                    ++in_part[part_of(spread, parts, rec, *dealing)];
                  });
      } else {
        dfs_below(run_state, piece.top, piece.sum, piece.len, piece.from, c, limit,
                  [&](const path_rec& rec) { out.records[k++] = out.code.encode(rec); });
      }
      piece.count = k - piece.first;
      piece.deepest = run_state.scratch.deepest_recorded;
    }
  });
  for (const TeamPiece& piece : plan.pieces) {
    TeamSubtree& t = plan.subtrees[piece.subtree];
    t.deepest = std::max(t.deepest, piece.deepest);
  }
}

// Calls visit(row, k) for the place k of every record collected, a run a
// thread at a time, in the array's order within a run; row is the run's
// row of the counts per part, of which there are `parts`.
template <class Code, class Visit>
void for_each_record_by_run(const TeamPlan& plan, TeamRecords<Code>& records, std::size_t parts,
                            Visit&& visit) {
  team_loop(plan.run_count(), [&](std::size_t r) {
    std::uint64_t* const row = records.in_part.data() + r * parts;
    for (std::size_t i = plan.runs[r]; i < plan.runs[r + 1]; ++i) {
      const TeamPiece& piece = plan.pieces[i];
      for (std::uint32_t k = piece.first; k < piece.first + piece.count; ++k) visit(row, k);
    }
  });
}

// Counts the records question `q` deals per run and part: those of at most
// q.NL edges (a longer one has no use).
template <class Code>
void count_parts(const TeamPlan& plan, TeamRecords<Code>& records, const Question& q) {
  records.in_part.assign(plan.run_count() * plan.parts, 0);
  for_each_record_by_run(plan, records, plan.parts, [&](std::uint64_t* in_part, std::uint32_t k) {
    const path_rec r = records.at(k);
    if (r.len <= q.NL) ++in_part[part_of(plan.spread, plan.parts, r, q)];
  });
}

// Lists each part's records by their places in the array, in the array's
// order, from the counts turned into offsets; part p's are
// dealt[part_first[p]] to dealt[part_first[p + 1] - 1]. Places of four bytes
// rather than copies: at 10^7 vertices a copy was the run's peak. Each
// record's part is worked out again rather than kept from the count, two
// bytes a record fewer. `dealt` has room for every record collected, and is
// reused question after question.
template <class Code>
void deal_on_team(const TeamPlan& plan, TeamRecords<Code>& records, const Question& q,
                  std::vector<std::uint64_t>& part_first, std::uint32_t* dealt) {
  bucket_offsets(records.in_part, plan.run_count(), plan.parts, part_first);
  for_each_record_by_run(plan, records, plan.parts, [&](std::uint64_t* next, std::uint32_t k) {
    const path_rec r = records.at(k);
    if (r.len <= q.NL) dealt[next[part_of(plan.spread, plan.parts, r, q)]++] = k;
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

// Lists the pairs between subtrees among the records dealt[from, end) of
// one part (centroid_listing.hpp): each subtree's records are a run there.
template <class Value, class Code>
[[gnu::cold, gnu::noinline]] void list_part(SplitTables<Value>& state, const Question& q,
                                            const TeamPlan& plan, const TeamRecords<Code>& records,
                                            const std::uint32_t* dealt, std::uint64_t from,
                                            std::uint64_t end,
                                            const std::vector<std::uint8_t>& takes) {
  std::vector<std::uint64_t> run_first;
  std::vector<std::uint8_t> run_takes;
  for (std::size_t i = 0; from < end;) {
    i = subtree_holding(plan.subtrees, i, dealt[from]);
    run_first.push_back(from);
    run_takes.push_back(takes[i]);
    const std::uint32_t past = plan.subtrees[i].first + plan.subtrees[i].vertices;
    while (from < end && dealt[from] < past) ++from;
  }
  run_first.push_back(end);
  list_subtrees(
      state, q, run_takes.size(), run_takes,
      [&run_first](std::size_t k) { return run_first[k + 1] - run_first[k]; },
      [&](std::size_t k) {
        return [&records, dealt, at = run_first[k]](std::size_t j) {
          return records.at(dealt[at + j]);
        };
      });
}

// Record j of those listed in dealt[from, stop). They lie apart in the
// array: each is asked for well ahead.
template <class Code>
auto dealt_records(const TeamRecords<Code>& records, const std::uint32_t* dealt, std::uint64_t from,
                   std::uint64_t stop) {
  return [&records, dealt, from, stop](std::size_t j) -> path_rec {
    if (from + j + kRecordsAhead < stop) {
      __builtin_prefetch(&records.records[dealt[from + j + kRecordsAhead]]);
    }
    return records.at(dealt[from + j]);
  };
}

// Matches and merges the records dealt[from, end) of one part, subtree after
// subtree, in the calling thread's table, for question `q` through
// centroid c.
template <class Value, class Code>
void match_part(SplitTables<Value>& state, Vertex c, const Question& q, const TeamPlan& plan,
                const TeamRecords<Code>& records, const std::uint32_t* dealt, std::uint64_t from,
                std::uint64_t end, const std::vector<std::uint8_t>& takes) {
  if (listed_most != 0) list_part(state, q, plan, records, dealt, from, end, takes);
  prepare_for(state.table, q.NL, static_cast<std::size_t>(end - from));
  std::size_t i = 0;  // the subtree of the last record taken
  while (from < end) {
    i = subtree_holding(plan.subtrees, i, dealt[from]);
    const std::uint32_t past = plan.subtrees[i].first + plan.subtrees[i].vertices;
    std::uint64_t stop = from + 1;
    while (stop < end && dealt[stop] < past) ++stop;
    const auto record = dealt_records(records, dealt, from, stop);
    const auto count = static_cast<std::size_t>(stop - from);
    const std::uint8_t left = left_after_listing(takes[i]);
    if (left != 0) take_records(state, c, q, left, count, record);
    from = stop;
  }
  done_with_table(state);
}

// Where the places of dealt[from, end), which ascend, pass those of the
// subtree whose stretch ends before `past`.
inline std::uint64_t stretch_end(const std::uint32_t* dealt, std::uint64_t from, std::uint64_t end,
                                 std::uint32_t past) {
  while (from < end && dealt[from] < past) ++from;
  return from;
}

// Matches and merges for question `q` through centroid c the records of a
// unit's two buckets, dealt[a, a_end) and dealt[b, b_end) in `ranges` (the
// second empty for a bucket that is its own partner), in the calling
// thread's table: subtree after subtree, as match_part does one part, each
// subtree's records of both buckets matched before any of them is merged,
// as a subtree's paths do not meet each other at the centroid.
template <class Value, class Code>
void match_unit(SplitTables<Value>& state, Vertex c, const Question& q, const TeamPlan& plan,
                const TeamRecords<Code>& records, const std::uint32_t* dealt,
                std::array<std::uint64_t, 4> ranges, const std::vector<std::uint8_t>& takes) {
  auto [a, a_end, b, b_end] = ranges;
  prepare_for(state.table, q.NL, static_cast<std::size_t>(a_end - a + b_end - b));
  std::size_t i = 0;  // the subtree of the last record taken
  while (a < a_end || b < b_end) {
    const std::uint32_t next =
        std::min(a < a_end ? dealt[a] : UINT32_MAX, b < b_end ? dealt[b] : UINT32_MAX);
    i = subtree_holding(plan.subtrees, i, next);
    const std::uint32_t past = plan.subtrees[i].first + plan.subtrees[i].vertices;
    const std::uint64_t a_stop = stretch_end(dealt, a, a_end, past);
    const std::uint64_t b_stop = stretch_end(dealt, b, b_end, past);
    if (takes[i] != 0) {
      const auto from_a = dealt_records(records, dealt, a, a_stop);
      const auto from_b = dealt_records(records, dealt, b, b_stop);
      const auto in_a = static_cast<std::size_t>(a_stop - a);
      const auto in_b = static_cast<std::size_t>(b_stop - b);
      const auto meet = static_cast<std::uint8_t>(takes[i] & (kReaches | kMatches));
      const auto merge = static_cast<std::uint8_t>(takes[i] & kMerges);
      take_records(state, c, q, meet, in_a, from_a);
      take_records(state, c, q, meet, in_b, from_b);
      take_records(state, c, q, merge, in_a, from_a);
      take_records(state, c, q, merge, in_b, from_b);
    }
    a = a_stop;
    b = b_stop;
  }
  done_with_table(state);
}

// Deals every record collected into `buckets` by run, as deal_on_team
// deals a question's, its places listed bucket by bucket in the array's
// order: bucket b's are dealt[bucket_first[b], bucket_first[b + 1]).
// Returns false, having dealt none, when the largest bucket holds more than
// tuning.bucket_spread times the mean and tuning.bucket_slack records more:
// the sums of such a tree share a residue (its weights a factor with the
// prime), and the few threads whose units held those buckets would work on
// while the rest waited, each with a table as large as one thread's for all.
template <class Code>
bool deal_buckets(const TeamPlan& plan, TeamRecords<Code>& records, const SumBuckets& buckets,
                  std::vector<std::uint64_t>& bucket_first, std::uint32_t* dealt) {
  const std::size_t count = buckets.count();
  records.in_part.assign(plan.run_count() * count, 0);
  for_each_record_by_run(plan, records, count, [&](std::uint64_t* in_bucket, std::uint32_t k) {
    ++in_bucket[buckets.of(records.at(k))];
  });
  bucket_offsets(records.in_part, plan.run_count(), count, bucket_first);
  std::uint64_t largest = 0;
  for (std::size_t b = 0; b < count; ++b) {
    largest = std::max(largest, bucket_first[b + 1] - bucket_first[b]);
  }
  if (largest > tuning.bucket_spread * (bucket_first[count] / count) + tuning.bucket_slack) {
    return false;
  }
  for_each_record_by_run(plan, records, count, [&](std::uint64_t* next, std::uint32_t k) {
    dealt[next[buckets.of(records.at(k))]++] = k;
  });
  return true;
}

// What the units of the questions by_length[first, first + questions)
// read: the records' buckets, where each starts in the list deal_buckets
// made, and the subtrees each question takes (choose_subtrees).
struct BucketUnits {
  SumBuckets buckets;
  std::vector<std::uint64_t> bucket_first;
  std::vector<std::vector<std::uint8_t>> takes;
  std::size_t first = 0;
  std::size_t questions = 0;
  std::size_t count() const { return questions * buckets.units(); }
};

// Deals the records once into buckets (sum_buckets.hpp) for all the
// questions by_length[first, last), which may all meet at the centroid:
// where each question dealt them into parts anew, the team made three
// passes a question (a count, a deal and the match), waiting for its
// slowest thread at each. nullopt, having dealt none, when the buckets are
// too uneven (deal_buckets).
template <class Code>
std::optional<BucketUnits> deal_units(const TeamPlan& plan, TeamRecords<Code>& records,
                                      std::size_t first, std::size_t last, std::uint32_t* dealt) {
  BucketUnits units{SumBuckets(2 * plan.parts), {}, {}, first, last - first};
  if (!deal_buckets(plan, records, units.buckets, units.bucket_first, dealt)) return std::nullopt;
  const std::vector<TeamSubtree>& subtrees = plan.subtrees;
  units.takes.resize(units.questions);
  for (std::size_t k = 0; k < units.questions; ++k) {
    choose_subtrees(
        subtrees.size(), [&subtrees](std::size_t i) { return subtrees[i].deepest; },
        question_list[by_length[first + k]].NL, units.takes[k]);
  }
  return units;
}

// Pairs unit j of `units` at centroid c, the longest questions' units
// first, into found[k * units + u] for unit u of its question k.
template <class Value, class Code>
void pair_unit(Vertex c, const TeamPlan& plan, const TeamRecords<Code>& records,
               const BucketUnits& units, const std::uint32_t* dealt, std::size_t j,
               FoundPairs* found) {
  const std::size_t per = units.buckets.units();
  const std::size_t k = units.questions - 1 - j / per;
  const Question& q = question_list[by_length[units.first + k]];
  const auto [p, partner] = units.buckets.unit(q, j % per);
  const std::vector<std::uint64_t>& at = units.bucket_first;
  SplitTables<Value> unit_state(&found[k * per + j % per]);
  match_unit(unit_state, c, q, plan, records, dealt,
             {at[p], at[p + 1], at[p == partner ? partner + 1 : partner], at[partner + 1]},
             units.takes[k]);
}

// Moves the records of each subtree's pieces down to follow one another from
// the start of its stretch, where its first piece's already lie, and
// returns how many each subtree has: subtree i's records are then the
// count[i] places from subtrees[i].first on, which one thread can walk as
// pair_question walks a segment. The pieces' places follow theirs, so that
// the parts can still be dealt from them. A subtree's pieces are neighbours
// in plan.pieces, each lying before the next, so records only move down.
template <class Code>
std::vector<std::uint32_t> close_up_subtrees(TeamPlan& plan, TeamRecords<Code>& records) {
  std::vector<std::uint32_t> count(plan.subtrees.size(), 0);
  for (TeamPiece& piece : plan.pieces) {
    const std::uint32_t to = plan.subtrees[piece.subtree].first + count[piece.subtree];
    if (to != piece.first) {
      std::memmove(&records.records[to], &records.records[piece.first],
                   piece.count * sizeof(typename Code::Stored));
      piece.first = to;
    }
    count[piece.subtree] += piece.count;
  }
  return count;
}

// Matches and merges every subtree's records in turn for question `q`
// through centroid c, in the calling thread's table, as pair_question does
// on one thread. Precondition: the subtrees are closed up, count[i]
// records each (close_up_subtrees).
template <class Value, class Code>
void match_question(SplitTables<Value>& state, Vertex c, const Question& q, const TeamPlan& plan,
                    const TeamRecords<Code>& records, const std::vector<std::uint32_t>& count) {
  const std::vector<TeamSubtree>& subtrees = plan.subtrees;
  const auto records_in = [&count](std::size_t i) { return count[i]; };
  const auto records_of = [&](std::size_t i) {
    return [&records, at = subtrees[i].first](std::size_t j) { return records.at(at + j); };
  };
  pair_subtrees(
      state, c, q, subtrees.size(), [&subtrees](std::size_t i) { return subtrees[i].deepest; },
      records_in, records_in, records_of,
      [&](const std::vector<std::uint8_t>& takes) {
        list_subtrees(state, q, subtrees.size(), takes, records_in, records_of);
      });
}

// The questions by_length[from, to) matched at centroid c over all the
// records, closed up (count[i] a subtree), into found[k] for question k: in
// one table when more than one, by questions_sharing_table's leave.
template <class Value, class Code>
void match_questions(FoundPairs* found, Vertex c, std::size_t from, std::size_t to,
                     const TeamPlan& plan, const TeamRecords<Code>& records,
                     const std::vector<std::uint32_t>& count) {
  if (to - from == 1) {
    SplitTables<Value> question_state(&found[from]);
    match_question(question_state, c, question_list[by_length[from]], plan, records, count);
    return;
  }
  const std::vector<TeamSubtree>& subtrees = plan.subtrees;
  SplitTables<Value> group_state(found);
  pair_subtrees_at_once(
      group_state, c, from, to - from, subtrees.size(),
      [&subtrees](std::size_t i) { return subtrees[i].deepest; },
      [&count](std::size_t i) { return count[i]; },
      [&](std::size_t i) {
        return [&records, at = subtrees[i].first](std::size_t j) { return records.at(at + j); };
      });
}

// The first `by_thread` live questions matched at centroid c a group of
// them a thread (match_questions), each over all the records, closed up
// (count[i] a subtree), and the units of `units` (none for nullptr), in one
// loop of the team: the groups first, longest first, then the units, whose
// small items fill the gaps the last groups leave. For questions whose tables are direct
// arrays: a thread's table is then the question's box, not room for the
// records (choose_keys_box keeps the team's tables within one bound).
template <class Value, class Code>
void pair_on_team(SplitTables<Value>& state, Vertex c, const TeamPlan& plan,
                  const TeamRecords<Code>& records, std::size_t by_thread,
                  const std::vector<std::uint32_t>& count, const BucketUnits* units,
                  const std::uint32_t* dealt) {
  const std::size_t unit_count = units == nullptr ? 0 : units->count();
  // Questions of neighbouring lengths share a table, a group a thread: each
  // record merged once a group, not once a question.
  const std::size_t groups = questions_sharing_table(0, by_thread) == by_thread
                                 ? std::min(by_thread, static_cast<std::size_t>(search_threads))
                                 : by_thread;
  std::vector<FoundPairs> found(by_thread + unit_count);
  team_loop(groups + unit_count, [&](std::size_t i) {
    if (stop_asked()) return;
    ready_thread();
    if (i >= groups) {
      pair_unit<Value>(c, plan, records, *units, dealt, i - groups, found.data() + by_thread);
      return;
    }
    const std::size_t group = groups - 1 - i;
    match_questions<Value>(found.data(), c, group * by_thread / groups,
                           (group + 1) * by_thread / groups, plan, records, count);
  });
  for (std::size_t k = 0; k < by_thread; ++k) {
    state.aim(k);
    state.add(found[k]);
  }
  if (units == nullptr) return;
  const std::size_t per = units->buckets.units();
  for (std::size_t k = 0; k < units->questions; ++k) {
    state.aim(units->first + k);
    for (std::size_t u = 0; u < per; ++u) state.add(found[by_thread + k * per + u]);
  }
}

// How many of the first live questions pair_on_team takes at a team's
// centroid whose subtrees reach `first` and `second` edges at most: those
// that may meet there and whose keys the tables address directly, when
// there are enough of them to keep every thread busy; else none, and every
// question is dealt into parts. One question is always dealt.
inline std::size_t questions_by_thread(std::size_t live, EdgeCount first, EdgeCount second) {
  if (one_question) return 0;
  std::size_t direct = 0;
  while (direct < live) {
    const Question& q = question_list[by_length[direct]];
    if (!may_meet(q.NL, first, second) || q.NL > direct_through) break;
    ++direct;
  }
  return direct >= static_cast<std::size_t>(search_threads) ? direct : 0;
}

// The questions by_length[first, last), which may all meet at centroid c,
// a question at a time, each dealing the records into parts by its own keys
// (those of one question asked counted as they were collected). `dealt`
// has room for every record collected.
template <class Value, class Code>
void pair_by_parts(SplitTables<Value>& state, Vertex c, const TeamPlan& plan,
                   TeamRecords<Code>& records, std::size_t first, std::size_t last,
                   std::uint32_t* dealt) {
  const std::vector<TeamSubtree>& subtrees = plan.subtrees;
  const auto deepest = [&subtrees](std::size_t i) { return subtrees[i].deepest; };
  // Subtrees that can neither meet an earlier one nor a later one are dealt
  // all the same, and passed over. A byte a subtree: each part reads a few
  // of a star's leaves, a cache miss apiece.
  std::vector<std::uint8_t> takes;
  std::vector<std::uint64_t> part_first;
  std::vector<FoundPairs> part_found(plan.parts);
  for (std::size_t k = first; k < last && !stop_asked(); ++k) {
    const Question& q = question_list[by_length[k]];
    if (!one_question) count_parts(plan, records, q);
    choose_subtrees(subtrees.size(), deepest, q.NL, takes);
    deal_on_team(plan, records, q, part_first, dealt);
    std::fill(part_found.begin(), part_found.end(), FoundPairs{});
    team_loop(plan.parts, [&](std::size_t p) {
      ready_thread();
      SplitTables<Value> part_state(&part_found[p]);
      match_part(part_state, c, q, plan, records, dealt, part_first[p], part_first[p + 1], takes);
    });
    state.aim(k);
    for (const FoundPairs& f : part_found) state.add(f);
  }
}

// pair_through_on_threads with the records kept by `code`.
template <class Value, class Code>
void pair_team(SplitTables<Value>& state, Vertex c, VertexCount size, TeamPlan& plan,
               EdgeCount limit, Code code) {
  TeamRecords<Code> records{
      code,
      // Left unwritten until the thread that collects a stretch fills it.
      std::make_unique_for_overwrite<typename Code::Stored[]>(plan.array_length),
      {}};
  std::vector<FoundPairs> run_found;
  plan_pieces(plan, c, size, limit, records, run_found);
  // Pairs with the centroid found on the way, one question asked.
  for (const FoundPairs& f : run_found) state.add(f);
  plan_runs(plan);
  const Question* const dealing = one_question ? &question_list[0] : nullptr;
  collect_on_team(plan, c, limit, dealing, records, run_found);
  for (const FoundPairs& f : run_found) state.add(f);
  const std::vector<TeamSubtree>& subtrees = plan.subtrees;
  const auto deepest = [&subtrees](std::size_t i) { return subtrees[i].deepest; };
  const auto [first, second] = two_deepest(subtrees.size(), deepest);
  const std::size_t live = live_questions(size);
  const std::size_t by_thread = questions_by_thread(live, first, second);
  std::size_t meeting = by_thread;
  while (meeting < live && may_meet(question_list[by_length[meeting]].NL, first, second)) {
    ++meeting;  // the longer ones cannot meet either
  }
  std::vector<std::uint32_t> count;
  if (by_thread > 0) count = close_up_subtrees(plan, records);
  std::unique_ptr<std::uint32_t[]> dealt;
  std::optional<BucketUnits> units;
  if (meeting > by_thread) {
    std::size_t collected = 0;
    for (const TeamPiece& piece : plan.pieces) collected += piece.count;
    dealt = std::make_unique_for_overwrite<std::uint32_t[]>(collected);
    // A listing question lists as its own parts are matched (match_part),
    // which the buckets' units do not do.
    if (!one_question && listed_most == 0) {
      units = deal_units(plan, records, by_thread, meeting, dealt.get());
    }
  }
  if (by_thread > 0 || units) {
    pair_on_team(state, c, plan, records, by_thread, count, units ? &*units : nullptr, dealt.get());
  }
  // One question's parts were counted as its records were collected.
  if (meeting > by_thread && !units) {
    pair_by_parts(state, c, plan, records, by_thread, meeting, dealt.get());
  }
}

// pair_through on every thread of the team: see the top of this file. The
// records are collected once; with many questions, those not taken a
// question a thread share one dealing into buckets by their sums
// (deal_units); one question deals them into parts by its keys.
template <class Value>
void pair_through_on_threads(SplitTables<Value>& state, Vertex c, Vertex above, VertexCount size) {
  TeamPlan plan = plan_team_work(c, above, size);
  const EdgeCount limit = collect_limit(size);
  // Every record has 1 to `limit` edges, its sum in the box of a question
  // one edge longer.
  const KeyBox box = question_keys(limit + 1);
  if (const auto packed = PackedRecords::fitting(box, limit)) {
    pair_team(state, c, size, plan, limit, *packed);
    return;
  }
  if constexpr (kLongPackedRecords) {
    if (const auto packed = LongPackedRecords::fitting(box, limit)) {
      pair_team(state, c, size, plan, limit, *packed);
      return;
    }
  }
  pair_team(state, c, size, plan, limit, WideRecords{});
}

}  // namespace vorlin::internal::VORLIN_SUMS

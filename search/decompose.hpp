// Centroid decomposition for the best pair joined by a path of weight sum NS
// and exactly NL edges.
//
// At each centroid c every remaining subtree is walked in turn and its paths
// (sum, len) collected; c itself is paired with each vertex at (NS, NL) on the
// way. Then, subtree by subtree in the same order, a vertex at (sum, len) is
// matched against `have` at (NS - sum, NL - len), which holds the smallest
// vertex of the subtrees before it, and only then is its subtree merged into
// `have`. Then c is removed, and the pieces left are decomposed the same way.
// Every path passes through exactly one centroid while both its ends share a
// component, so every qualifying pair is offered, with its best partner.
// Counting the qualifying pairs too is the same walk with a table that also
// holds how many vertices have each key (`have_counted`): each vertex then
// adds the count at its complementary key.
//
// Many questions share one decomposition: each centroid's subtrees are
// collected once, as deep as the longest question that a path of its
// component can still answer, and the records matched and merged for each
// question in turn, each taking only its records of fewer than its NL edges
// and pairing the centroid with those of exactly NL.
//
// Time: O(n log n): one sizing walk, then per centroid the walk down to it and
// the collecting walks, no deeper than NL edges, with a table operation per
// vertex collected (a log factor more with an ordered table); with many
// questions, as deep as the longest, and a pass over the records per
// question that can meet at the centroid.
// Verified: stress-tested against an O(n^2) brute force over random trees
// (pairs and counts), and against a linear one on long paths, caterpillars
// and stars (fuzzed).
//
// `get` is declared with the rest of the state in state.hpp and defined in
// decompose.cpp. How a component is split and its pieces handed to threads is
// split_tasks.hpp; how the pairs through a centroid are found, on one thread
// centroid_pairs.hpp, on the whole team team_pairs.hpp. The words these
// files use (components, pieces, parts, runs, ...) and the design's short
// names (g, del, S, have, ...) are defined in search/README.md.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

#include "search/split_state.hpp"
#include "search/state.hpp"
#include "search/walk.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// Sizes the subtree of `u` entered from `parent` (-1 for none) into S and
// returns S[u]. Reads g and del. Precondition (checked in debug builds): `u`
// is a vertex not removed.
VertexCount make_size(Vertex u, Vertex parent);

// The vertex at which the component whose sizes, rooted at ROOT, S holds is
// split, found by walking down from `u`: the first vertex with no lower
// subtree of at least half = S[ROOT] / 2 vertices. It may lie a level below
// the balanced middle (on a path of three entered at one end it is the other
// end), but every piece left once it is removed has at most S[ROOT] - half
// vertices, the rounded-up half, so the decomposition stays logarithmically
// deep. Reads g, del, S and ROOT; writes scratch.way_down, the vertices it
// passed from `u` to the one above the result. It is also the tests' way in
// to the choice of centroid. Precondition (checked in debug builds): ROOT
// and `u` are vertices not removed, and S holds the sizes rooted at ROOT.
Vertex find_start(Vertex u, Vertex parent);

// find_start for the component rooted at `root`, keeping the vertices it
// passes in `way_down`: the split's way to each centroid, with its scratch
// at hand.
Vertex find_centroid(Vertex root, Vertex u, Vertex parent, std::vector<Vertex>& way_down);

// What dfs does with vertex `v` at (sum, len) from centroid c: keeps its
// record, or pairs it with c, raising `deepest` (the caller's
// state.scratch.deepest_recorded) to the edges of its path; returns whether
// to walk on below it. So `deepest` reaches `limit` only where the walk
// stopped short of going deeper. With kEnds (is_end given), a vertex that
// is no end is walked through but neither kept nor paired, and c is paired
// only if it is an end: `deepest` is still the walk's depth, which tells
// whether a piece was walked whole.
template <bool kEnds, class Keep>
[[gnu::always_inline]] inline bool record_vertex(SplitState& state, EdgeCount& deepest, Vertex c,
                                                 Vertex v, PathSum sum, EdgeCount len,
                                                 EdgeCount limit, Keep& keep) {
  if constexpr (kEnds) {
    if (is_end[static_cast<std::size_t>(v)] == 0) {
      deepest = std::max(deepest, len);
      return len < limit;
    }
  }
  // A path of NL edges can only end at the centroid (the walk starts below
  // it); two subtrees' paths meet there with fewer edges each. Nothing
  // deeper can be part of an answer.
  if (len == limit) {
    if (one_question) {
      if (sum == NS && (!kEnds || is_end[static_cast<std::size_t>(c)] != 0)) {
        state.offer(id_of[c], id_of[v]);
        if (counting) state.count(1);
      }
      deepest = len;
      return false;
    }
    keep(path_rec{sum, len, id_of[v]});
    deepest = std::max(deepest, len);
    return false;
  }
  keep(path_rec{sum, len, id_of[v]});
  deepest = std::max(deepest, len);
  return true;
}

// record_vertex, the way chosen by whether is_end is given, for the few
// vertices recorded outside a walk.
template <class Keep>
[[gnu::always_inline]] inline bool record_any_vertex(SplitState& state, EdgeCount& deepest,
                                                     Vertex c, Vertex v, PathSum sum, EdgeCount len,
                                                     EdgeCount limit, Keep& keep) {
  if (is_end.empty()) return record_vertex<false>(state, deepest, c, v, sum, len, limit, keep);
  return record_vertex<true>(state, deepest, c, v, sum, len, limit, keep);
}

// The walk of dfs_below, with or without the check of is_end.
template <bool kEnds, class Keep>
[[gnu::always_inline]] inline void walk_recording(SplitState& state, Vertex u, PathSum sum,
                                                  EdgeCount len, Vertex from, Vertex c,
                                                  EdgeCount limit, Keep& keep) {
  EdgeCount& deepest = state.scratch.deepest_recorded;
  // Inlined into the walk's loop: a call a vertex was a tenth of the walk.
  const auto enter = [ c, limit, &state, &keep, &deepest ](
      Vertex v, PathSum path_sum, EdgeCount path_len) __attribute__((always_inline)) {
    return record_vertex<kEnds>(state, deepest, c, v, path_sum, path_len, limit, keep);
  };
  walk_runs(state.scratch.walk_stack, u, sum, len, from, enter);
}

// dfs for the part of a subtree of centroid c below `from`, the vertex `u`
// is entered from: the team walks a large subtree in such parts at once.
// The check of is_end is chosen once a walk, so that the usual search's
// walks have none.
template <class Keep>
[[gnu::always_inline]] inline void dfs_below(SplitState& state, Vertex u, PathSum sum,
                                             EdgeCount len, Vertex from, Vertex c, EdgeCount limit,
                                             Keep&& keep) {
  assert(len >= 1 && len <= limit && del[u] == 0 && del[c] != 0);
  if (is_end.empty()) {
    walk_recording<false>(state, u, sum, len, from, c, limit, keep);
  } else {
    walk_recording<true>(state, u, sum, len, from, c, limit, keep);
  }
}

// Hands `keep` a record of every vertex of `u`'s subtree below the current
// centroid whose path to it has at most `limit` edges (walking no deeper),
// the most any question live in the component asks for. With one question
// (limit NL) the vertices exactly NL away are not kept but paired with the
// centroid (`parent` of the first call) when NS away too, offering to
// `state` (and counting into it when counting); with many each question
// finds its own among the records. The records are matched against `have`
// once all subtrees of the centroid are collected, when their depths tell
// which pairs of subtrees can meet at all.
// `sum` and `len` describe the path from the centroid to `u`. Reads g, del,
// NS, one_question and id_of; writes state.scratch.deepest_recorded, the
// most edges of a path it walked, and walks with state.scratch.walk_stack.
// Precondition (checked in debug builds): 1 <= len <= limit, `u` not
// removed and `parent` removed.
template <class Keep>
[[gnu::always_inline]] inline void dfs(SplitState& state, Vertex u, PathSum sum, EdgeCount len,
                                       Vertex parent, EdgeCount limit, Keep&& keep) {
  dfs_below(state, u, sum, len, parent, parent, limit, keep);
}

}  // namespace vorlin::internal::VORLIN_SUMS

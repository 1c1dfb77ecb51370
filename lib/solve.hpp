// Answers the question for a built tree (tree/build_tree.hpp): the smallest pair of input ids
// joined by a path of weight sum NS and exactly NL edges, or (0, 0).
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "lib/outcome.hpp"
#include "tree/sum_width.hpp"
#include "tree/tree.hpp"
#include "util/end_set.hpp"
#include "util/quantities.hpp"
#include "util/question.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// NL = 0 is settled without a search: "1 1" for NS = 0, else "0 0"; counted,
// n pairs of a vertex with itself for NS = 0, else none. With `count`, the
// unordered pairs of distinct vertices whose path has weight sum NS and NL
// edges are counted too, in the same search. The search runs on
// `thread_count` threads; 1 runs it on the calling thread alone. The tree
// is read in place and left as it was (see load), and must outlive the
// answer_path calls after it.
Outcome solve(const BuiltTree& tree, RequiredSum required_sum, EdgeCount required_len,
              bool count = false, int thread_count = 1);
Outcome solve(BuiltTree&&, RequiredSum, EdgeCount, bool = false, int = 1) = delete;

// The input ids on the path of the pair `solve` just returned, from its first
// id to its second: none for "0 0", and vertex 1 alone for the "1 1" of
// NL = 0. Reads the tree the search left behind, so nothing may load another
// in between.
std::vector<VertexId> answer_path(const Outcome& outcome);

// Answers every question of `questions` about `tree` (as the reader builds
// it), in order, each as `solve` above would on its own, the pair's path
// too with `paths` (answer_path's). With NL = 0 and NS = 0 the pair is the
// smallest id's vertex with itself, (1, 1) whenever the tree holds vertex 1
// (as it must with a header), and its path that vertex alone: every id
// written is one of the tree's. The answers never depend on `threads`.
// Each distinct question is searched once, however often it is asked. When
// `stop` is given and becomes true, the search ends early and SearchStopped
// (search/stop_request.hpp) is thrown.
// The tree is read in place and left as it was, so it may be answered again
// without a copy. Only pairs of two of `ends` qualify, and the smallest of
// NL = 0 and NS = 0 is the smallest end (none when there is none, its count
// the ends'); an id listed there that the tree does not have throws
// UnknownEnd (util/end_set.hpp). With `listed` (0 for none), each answer
// lists its `listed` smallest qualifying pairs too (Outcome::pairs), with
// their paths when `paths`.
std::vector<Outcome> solve(const BuiltTree& tree, std::span<const Question> questions, bool count,
                           bool paths, int threads = 1, const std::atomic<bool>* stop = nullptr,
                           const EndSet& ends = {}, PairCount listed = 0);

}  // namespace vorlin::internal::VORLIN_SUMS

// What the differential tests share, in every width of sums: the ways a
// tree is searched, the questions asked of it and the checks of the answers
// against the brute force.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "lib/outcome.hpp"
#include "reference.hpp"
#include "tree_gen.hpp"
#include "tuning_override.hpp"
#include "util/question.hpp"

namespace vorlin::internal::test {

// The ways each tree is searched: threads, and the components from which
// a task keeps its records packed.
struct SearchRun {
  int threads;
  std::size_t packed_from;
};
inline constexpr SearchRun kRuns[] = {{1, SIZE_MAX}, {1, 2},        {2, SIZE_MAX},
                                      {2, 2},        {8, SIZE_MAX}, {8, 2}};

// Every piece of two vertices or more a task of its own, so that the
// parallel paths meet trees this small, and records packed as `run` says
// (and a piece's questions shared with free threads from the same size).
TuningOverride tuned_for(const SearchRun& run);

// The first component and those of a thread's share of the tree or more
// met while the pieces are split on threads have their pairs found by the
// whole team, which cuts large subtrees into pieces of `piece_vertices` or
// more.
TuningOverride shared_by_the_team(std::uint32_t piece_vertices);

// A query that often has no answer: a small sum, one edge's weight, or a
// real path's sum wrapped to the width of the tree's weights (32 or 64
// bits), which must not be mistaken for it.
gen::Query unplanted_query(const gen::GenTree& tree, std::mt19937_64& rng);

// Questions of every kind for one tree: planted on real paths, likely
// unanswered, NL = 0 with and without a sum, negative NL, the extremes of
// NS, and some asked again.
std::vector<Question> questions_for(const gen::GenTree& tree, std::mt19937_64& rng);

// The path shown for a pair: from its first id to its second over edges of
// the tree, with the required weight sum (exact) and edge count, or within
// the question's ranges.
void check_path(const gen::GenTree& tree, const Question& question, const Outcome& outcome,
                const std::vector<std::int32_t>& path);

// Each question's pair, count and path against the brute force's answer.
void check_outcomes(const gen::GenTree& tree, std::span<const Question> questions,
                    std::span<const Expected> expected, std::span<const Outcome> outcomes);

// Each outcome's list against the first `most` of the brute force's pairs,
// all_of[i] holding every pair of questions[i] in order: its answer the
// first of them and, when counted, its count all of them and each listed
// pair's path.
void check_listed(const gen::GenTree& tree, std::span<const Question> questions,
                  std::span<const std::vector<Pair>> all_of, PairCount most, bool counted,
                  std::span<const Outcome> outcomes);

}  // namespace vorlin::internal::test

// Answers the questions with ranges (Question::ranged), for solve.
#pragma once

#include <span>
#include <vector>

#include "lib/outcome.hpp"
#include "tree/end_flags.hpp"
#include "tree/sum_width.hpp"
#include "tree/tree.hpp"
#include "util/quantities.hpp"
#include "util/question.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// One Outcome a question of `questions`, in order, those without a range
// left empty. An edge range that holds 0, with a sum range that holds 0,
// takes each end with itself, as NL = 0 does: its smallest end's, then,
// is the smallest pair, and each end adds one to the count. The pairs of
// distinct vertices are searched (search/range_split.hpp) in one
// decomposition for every question that needs them; only pairs of two ends
// qualify when `ends` flags any (its count and smallest id are those of
// every vertex otherwise). Paths as answer_path walks them. With `listed`
// (--pairs), each lists its `listed` smallest pairs, those of no edges
// among them, without their paths (walk_listed_paths walks them).
std::vector<Outcome> answer_ranges(const BuiltTree& tree, std::span<const Question> questions,
                                   bool count, bool paths, int threads, const EndFlags& ends,
                                   PairCount listed);

}  // namespace vorlin::internal::inline VORLIN_SUMS

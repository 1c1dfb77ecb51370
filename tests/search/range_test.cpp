// Questions with ranges of sums and edge counts against the brute force
// filtered by the same ranges, through the whole pipeline (text, reader,
// the width the weights choose, search): alone and mixed with exact
// questions, with ends, counted, with paths, on one thread and on several
// with every piece a task; weights small, near 2^40 and near 2^62 and
// 2^63, whose sums need 128 bits. A range LO..LO answers as the exact
// question does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "differential_checks.hpp"
#include "lib/search_tree.hpp"
#include "range_cases.hpp"
#include "read/read_input.hpp"
#include "read/token_scanner.hpp"
#include "reference.hpp"
#include "tree_gen.hpp"
#include "tuning_override.hpp"
#include "util/end_set.hpp"
#include "util/tuning.hpp"

namespace vorlin::internal {
namespace {

using test::every_way_swept;
using test::ranged;

// Every question against the brute force on every run; each LO..LO range
// of an exact question against that question's own answer.
void check_ranges(const SearchTree& search, const gen::GenTree& tree,
                  std::span<const Question> questions, const EndSet& ends,
                  const std::set<std::int32_t>* end_ids) {
  std::vector<test::Expected> expected;
  for (const Question& q : questions) {
    expected.push_back(test::brute_force_in(tree, {q.NS, q.sum_to(), q.NL, q.edges_to()}, end_ids));
  }
  for (const test::SearchRun& run : test::kRuns) {
    SCOPED_TRACE(testing::Message()
                 << run.threads << " threads, records packed from " << run.packed_from);
    const test::TuningOverride tuned = test::tuned_for(run);
    test::check_outcomes(tree, questions, expected,
                         search.solve(questions, true, true, run.threads, nullptr, ends));
    const std::vector<Outcome> pairs =
        search.solve(questions, false, false, run.threads, nullptr, ends);
    for (std::size_t i = 0; i < questions.size(); ++i) {
      EXPECT_EQ(pairs[i].answer, expected[i].pair) << "question " << i << ", not counted";
    }
  }
  {
    SCOPED_TRACE("every way swept");
    const test::TuningOverride swept = every_way_swept();
    test::check_outcomes(tree, questions, expected,
                         search.solve(questions, true, true, 8, nullptr, ends));
  }
  std::vector<Question> exact;
  std::vector<Question> as_ranges;
  for (const Question& q : questions) {
    if (q.ranged() || q.NL < 0) continue;
    exact.push_back(q);
    as_ranges.push_back(ranged(q.NS, q.NS, q.NL, q.NL));
  }
  const std::vector<Outcome> a = search.solve(exact, true, true, 2, nullptr, ends);
  const std::vector<Outcome> b = search.solve(as_ranges, true, true, 2, nullptr, ends);
  for (std::size_t i = 0; i < exact.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "LO..LO of " << exact[i].NS << " " << exact[i].NL);
    EXPECT_EQ(a[i].answer, b[i].answer);
    EXPECT_EQ(a[i].count, b[i].count);
    EXPECT_EQ(a[i].path, b[i].path);
  }
}

void check_tree(std::uint64_t seed, std::int32_t n) {
  test::check_range_case(seed, n, 1 + seed % 31, check_ranges);
}

TEST(Ranges, SmallTreesOfEveryShapeAndWidth) {
  for (std::uint64_t seed = 0; seed < 200; ++seed) {
    check_tree(seed, 1 + static_cast<std::int32_t>((seed * 7919) % 40));
  }
}

TEST(Ranges, MidSizeTrees) {
  for (std::uint64_t seed = 1000; seed < 1010; ++seed) check_tree(seed, 160);
}

}  // namespace
}  // namespace vorlin::internal

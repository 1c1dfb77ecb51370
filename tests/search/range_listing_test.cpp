// --pairs for questions with ranges: each list against the brute force's
// pairs filtered by the same ranges, sorted and cut to as many, through the
// whole pipeline (text, reader, the width the weights choose, search);
// among exact questions and alone, counted with paths and not, between
// leaves, on one thread and on several with every piece a task, the
// smallest vertices taken in order or the rest in any. The pairs
// of no edges, each vertex with itself, fall among the others in order.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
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

// Fewer than most pairs, as many as some, and all.
constexpr PairCount kListed[] = {1, 2, 5, kAllPairs};

// Every question listed as kListed says on every run, all at once and the
// last ranged one alone, whose bar no other question's list shares.
void check_lists(const SearchTree& search, const gen::GenTree& tree,
                 std::span<const Question> questions, const EndSet& ends,
                 const std::set<std::int32_t>* end_ids) {
  std::vector<std::vector<test::Pair>> all_of;
  for (const Question& q : questions) {
    all_of.push_back(test::all_pairs_in(tree, {q.NS, q.sum_to(), q.NL, q.edges_to()}, end_ids));
  }
  std::size_t last = questions.size() - 1;
  while (last > 0 && !questions[last].ranged()) --last;
  const std::span<const Question> alone(&questions[last], 1);
  const std::span<const std::vector<test::Pair>> all_of_alone(&all_of[last], 1);
  const auto check_every_list = [&](int threads) {
    for (const PairCount most : kListed) {
      for (const bool counted : {false, true}) {
        test::check_listed(tree, questions, all_of, most, counted,
                           search.solve(questions, counted, counted, threads, nullptr, ends, most));
        test::check_listed(tree, alone, all_of_alone, most, counted,
                           search.solve(alone, counted, counted, threads, nullptr, ends, most));
      }
    }
  };
  for (const test::SearchRun& run : test::kRuns) {
    if (run.packed_from != SIZE_MAX) continue;  // the exact search's packing: no matter here
    SCOPED_TRACE(testing::Message() << run.threads << " threads");
    const test::TuningOverride tuned = test::tuned_for(run);
    check_every_list(run.threads);
  }
  {
    SCOPED_TRACE("every way swept");
    const test::TuningOverride swept = test::every_way_swept();
    check_every_list(8);
  }
  // The smallest vertex alone taken in order, and the rest in any: the
  // bar, not the order, must keep out what does not belong.
  SCOPED_TRACE("one record first");
  const test::TuningOverride first = test::TuningOverride([](Tuning& t) {
    t.task_min_size = 2;
    t.range_listing_first_records = 1;
  });
  for (const int threads : {1, 8}) check_every_list(threads);
}

void check_tree(std::uint64_t seed, std::int32_t n) {
  test::check_range_case(seed, n, std::size_t{1} << 18, check_lists);
}

TEST(RangeListing, SmallTreesOfEveryShapeAndWidth) {
  for (std::uint64_t seed = 0; seed < 80; ++seed) {
    check_tree(seed, 1 + static_cast<std::int32_t>((seed * 7919) % 40));
  }
}

TEST(RangeListing, MidSizeTrees) {
  for (std::uint64_t seed = 1000; seed < 1004; ++seed) check_tree(seed, 160);
}

}  // namespace
}  // namespace vorlin::internal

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
#include "read/read_input.hpp"
#include "read/token_scanner.hpp"
#include "reference.hpp"
#include "tree_gen.hpp"
#include "tuning_override.hpp"
#include "util/end_set.hpp"
#include "util/tuning.hpp"

namespace vorlin::internal {
namespace {

constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

struct WeightMix {
  const char* name;
  std::array<std::int64_t, 3> around;  // each weight within 3 of one of them
};

constexpr WeightMix kMixes[] = {
    {"small", {0, 0, 0}},
    {"signed", {3, -3, 0}},
    {"near_2_40", {1LL << 40, -(1LL << 40), 0}},
    {"near_2_62", {1LL << 62, -(1LL << 62), 0}},
    {"near_2_63", {kMax64, kMin64, 1LL << 62}},
};

gen::GenTree tree_for(std::uint64_t seed, std::int32_t n, const WeightMix& mix,
                      std::mt19937_64& rng) {
  const gen::Shape shape = gen::kAllShapes[seed % std::size(gen::kAllShapes)];
  gen::GenTree tree = gen::make_tree(shape, n, 0, 0, rng);
  for (gen::GenEdge& e : tree.edges) {
    const std::int64_t around = mix.around[rng() % mix.around.size()];
    const auto off = static_cast<std::int64_t>(rng() % 4);
    e.w = around > 0 ? around - off : around < 0 ? around + off : off - 2;
  }
  if (seed % 2 == 1) gen::scatter_ids(tree, rng);
  return tree;
}

std::int64_t clamped(gen::Sum sum) {
  return static_cast<std::int64_t>(std::clamp(sum, gen::Sum{kMin64}, gen::Sum{kMax64}));
}

Question ranged(std::int64_t sum_lo, std::int64_t sum_hi, std::int32_t len_lo,
                std::int32_t len_hi) {
  return {sum_lo, len_lo, sum_hi, len_hi};
}

// Ranges around real paths (the sum's, the edge count's, or both), ranges
// that hold the paths of no edges, the widest and the extremes of 64 bits,
// a sum range with a negative edge count, and the exact questions of the
// differential tests among them.
std::vector<Question> range_questions(const gen::GenTree& tree, std::mt19937_64& rng) {
  std::vector<Question> questions = test::questions_for(tree, rng);
  const gen::PathSampler sampler(tree);
  for (int i = 0; i < 6 && tree.n >= 2; ++i) {
    const gen::PathFact path = sampler.draw(rng);
    const gen::Sum step = tree.edges[rng() % tree.edges.size()].w;
    const std::int64_t lo = clamped(path.sum - step * static_cast<int>(rng() % 3));
    const std::int64_t hi = std::max(lo, clamped(path.sum + step * static_cast<int>(rng() % 3)));
    const std::int32_t len_lo = std::max(0, path.len - static_cast<std::int32_t>(rng() % 3));
    const std::int32_t len_hi = path.len + static_cast<std::int32_t>(rng() % 3);
    questions.push_back(ranged(lo, hi, len_lo, len_hi));
    questions.push_back(ranged(lo, hi, path.len, path.len));
    Question edges_only{clamped(path.sum), len_lo, std::nullopt, len_hi};
    questions.push_back(edges_only);
    questions.push_back({lo, path.len, hi, std::nullopt});
  }
  for (const Question q :
       {ranged(0, 0, 0, 0), ranged(-2, 2, 0, 2), ranged(kMin64, kMax64, 0, kMax32),
        ranged(kMin64, kMax64, 1, 1), ranged(kMin64, kMin64, 1, 3), ranged(kMax64, kMax64, 1, 3),
        ranged(1, 5, 0, 0), Question{0, -1, 5, std::nullopt}}) {
    questions.insert(questions.begin() + static_cast<std::ptrdiff_t>(rng() % questions.size()), q);
  }
  return questions;
}

// Every record sorted by radix passes and every subtree's pairs swept, and
// each centroid's smallest pair left to the sweep after one vertex; the
// counting sweeps shared with the team from a few records on.
test::TuningOverride every_way_swept() {
  return test::TuningOverride([](Tuning& t) {
    t.range_radix_records = 0;
    t.range_one_by_one_records = 0;
    t.range_vertex_order_budget = 0;
    t.range_team_records = 8;
  });
}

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
  std::mt19937_64 rng(seed);
  const WeightMix& mix = kMixes[(seed / 8) % std::size(kMixes)];
  const gen::GenTree tree = tree_for(seed, n, mix, rng);
  SCOPED_TRACE(testing::Message() << "seed " << seed << ", n " << n << ", weights " << mix.name);
  const std::vector<Question> questions = range_questions(tree, rng);
  const std::string text = gen::render(tree, {0, 0});
  TokenScanner scanner = TokenScanner::over_text(text, 1 + seed % 31);
  const std::unique_ptr<SearchTree> search =
      build_search_tree(read_edges(scanner, "vorlin.in"), "vorlin.in", 1);
  check_ranges(*search, tree, questions, EndSet{}, nullptr);
  if (seed % 3 != 0) return;
  const std::set<std::int32_t> leaves = test::leaves_of(tree);
  SCOPED_TRACE("between leaves");
  check_ranges(*search, tree, questions, EndSet{EndSet::Kind::leaves, {}, {}, 0}, &leaves);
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

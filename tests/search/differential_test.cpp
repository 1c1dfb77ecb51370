// The whole pipeline (text, reader, relabelling, search) against the brute
// force on seeded random trees of every generated shape, in the width of
// sums the file is compiled in (the trees' 32-bit weights fit every one).
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

#include "built_trees.hpp"
#include "differential_checks.hpp"
#include "lib/solve.hpp"
#include "read/read_input.hpp"
#include "read/token_scanner.hpp"
#include "reference.hpp"
#include "tree_gen.hpp"
#include "tuning_override.hpp"
#include "width_suite.hpp"

namespace vorlin::internal {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct WeightRange {
  const char* name;
  std::int32_t lo, hi;
};

constexpr WeightRange kWeights[] = {
    {"zero", 0, 0},
    {"small", 0, 3},
    {"signed", -3, 3},
    {"near_max", kMax - 2, kMax},
    {"near_min", kMin, kMin + 2},
    {"wide", kMin, kMax},
};

void check_against_brute_force(std::uint64_t seed, gen::Shape shape, std::int32_t n) {
  std::mt19937_64 rng(seed);
  // Consecutive seeds run through every shape with every weight range.
  const WeightRange weights = kWeights[(seed / 8) % std::size(kWeights)];
  gen::GenTree tree = gen::make_tree(shape, n, weights.lo, weights.hi, rng);
  if (seed / 48 % 2 == 1) gen::scatter_ids(tree, rng);
  const std::optional<gen::Query> planted =
      seed % 3 != 0 ? gen::planted_query(tree, rng) : std::nullopt;
  const gen::Query query = planted ? *planted : test::unplanted_query(tree, rng);
  std::string text = gen::render(tree, query);
  if (seed % 5 == 0) text.pop_back();  // no line break at the very end
  SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << gen::shape_name(shape) << ", n "
                                  << n << ", weights " << weights.name << ", query " << query.NS
                                  << " " << query.NL << (planted ? " (planted)" : ""));

  // Small chunks make tokens straddle the reader's refills.
  TokenScanner scanner = TokenScanner::over_text(text, 1 + seed % 97);
  const test::Input input = test::read_and_build(scanner, "vorlin.in");
  const test::Expected expected = test::brute_force(tree, query.NS, query.NL);
  // On one thread and on several, each with the records of every component
  // of two vertices or more packed (where their keys fit), and with none.
  for (const auto& [threads, packed_from] : test::kRuns) {
    SCOPED_TRACE(testing::Message() << threads << " threads, records packed from " << packed_from);
    const test::TuningOverride tuned = test::tuned_for({threads, packed_from});
    const Outcome counted = solve(input.tree, input.NS, input.NL, true, threads);
    EXPECT_EQ(counted.answer, expected.pair);
    EXPECT_EQ(counted.count, expected.count);
    const Outcome outcome = solve(input.tree, input.NS, input.NL, false, threads);
    EXPECT_EQ(outcome.answer, expected.pair);
    test::check_path(tree, {query.NS, query.NL}, outcome, answer_path(outcome));
  }
  if (planted) {
    EXPECT_NE(expected.pair, (std::pair{0, 0}));
    EXPECT_GE(expected.count, 1u);
  }
}

// The tree with every id one higher, so that no vertex is 1; nullopt when
// an id has no room to move.
std::optional<gen::GenTree> without_vertex_1(gen::GenTree tree) {
  for (const gen::GenEdge& e : tree.edges) {
    if (e.u == kMax || e.v == kMax) return std::nullopt;
  }
  for (gen::GenEdge& e : tree.edges) {
    ++e.u;
    ++e.v;
  }
  return tree;
}

// All the questions of one tree answered together, as the program asks
// them, against the brute force one question at a time: pair, path and
// count, on one thread and on several with every piece a task. Read with
// its header, and without one (then with no vertex 1, and the pair of
// NL = 0 and NS = 0 the smallest id's with itself). `more_planted` more
// questions are planted on paths of the tree.
void check_questions(std::uint64_t seed, gen::Shape shape, std::int32_t n, int more_planted = 0) {
  std::mt19937_64 rng(seed);
  const WeightRange weights = kWeights[(seed / 8) % std::size(kWeights)];
  gen::GenTree tree = gen::make_tree(shape, n, weights.lo, weights.hi, rng);
  if (seed % 2 == 1) gen::scatter_ids(tree, rng);
  std::vector<Question> questions = test::questions_for(tree, rng);
  const gen::PathSampler sampler(tree);
  for (int i = 0; i < more_planted; ++i) {
    if (const std::optional<gen::Query> planted = gen::planted_query(sampler, rng)) {
      questions.push_back({planted->NS, planted->NL});
    }
  }
  SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << gen::shape_name(shape) << ", n "
                                  << n << ", weights " << weights.name);
  std::vector<std::pair<gen::GenTree, bool>> forms = {{tree, true}};
  if (n > 1) {
    if (std::optional<gen::GenTree> moved = without_vertex_1(tree))
      forms.push_back({*moved, false});
  }
  for (const auto& [form, header] : forms) {
    SCOPED_TRACE(header ? "with a header" : "without a header");
    std::string text = gen::render(form, {0, 0});
    if (!header) text.erase(0, text.find('\n') + 1);
    TokenScanner scanner = TokenScanner::over_text(text, 1 + seed % 31);
    const test::Input input = test::read_and_build(scanner, "vorlin.in", 1, header);
    std::int32_t smallest = kMax;
    for (const gen::GenEdge& e : form.edges) smallest = std::min({smallest, e.u, e.v});
    if (n == 1) smallest = 1;
    std::vector<test::Expected> expected;
    for (const Question& question : questions) {
      expected.push_back(test::brute_force(form, question.NS, question.NL));
      if (question.NL == 0 && question.NS == 0) expected.back().pair = {smallest, smallest};
    }
    for (const auto& [threads, packed_from] : test::kRuns) {
      SCOPED_TRACE(testing::Message()
                   << threads << " threads, records packed from " << packed_from);
      const test::TuningOverride tuned = test::tuned_for({threads, packed_from});
      const std::vector<Outcome> outcomes =
          solve(BuiltTree(input.tree), questions, true, true, threads);
      test::check_outcomes(form, questions, expected, outcomes);
    }
  }
}

TEST(VORLIN_WIDTH_SUITE(Differential), ManyQuestionsOfSmallTrees) {
  for (std::uint64_t seed = 0; seed < 240; ++seed) {
    const gen::Shape shape = gen::kAllShapes[seed % std::size(gen::kAllShapes)];
    check_questions(seed, shape, 1 + static_cast<std::int32_t>((seed * 7919) % 48));
  }
}

TEST(VORLIN_WIDTH_SUITE(Differential), ManyQuestionsOfMidSizeTrees) {
  for (std::uint64_t seed = 2000; seed < 2016; ++seed) {
    check_questions(seed, gen::kAllShapes[seed % std::size(gen::kAllShapes)], 300);
  }
}

// Small and signed weights on trees long enough for questions on both sides
// of the direct array's bound (a box of 2^16 keys): the short questions'
// keys addressed directly, the long ones' hashed, in the same tables.
TEST(VORLIN_WIDTH_SUITE(Differential), ManyQuestionsOfLongTreesWithSmallWeights) {
  for (std::uint64_t seed = 2984; seed < 3000; ++seed) {
    check_questions(seed, gen::kAllShapes[seed % std::size(gen::kAllShapes)], 400);
  }
}

// The first component and those of a thread's share of the tree or more
// met while the pieces are split on threads have their pairs found by the
// whole team, the loops shared with whichever threads are free at the time;
// the smaller ones beside them on the thread that took them. The team cuts
// large subtrees into pieces of a vertex or more, or of four or more, the
// smaller subtrees then walked with the head above them.
TEST(VORLIN_WIDTH_SUITE(Differential), MidSizeTreesWithLargeComponentsSharedByTheTeam) {
  for (const std::uint32_t piece_vertices : {1u, 4u}) {
    SCOPED_TRACE(testing::Message() << "pieces of " << piece_vertices << " vertices or more");
    const test::TuningOverride shared = test::shared_by_the_team(piece_vertices);
    for (std::uint64_t seed = 3100; seed < 3124; ++seed) {
      const gen::Shape shape = gen::kAllShapes[seed % std::size(gen::kAllShapes)];
      check_against_brute_force(seed, shape, 300);
      if (seed % 4 == 0) check_questions(seed, shape, 200);
    }
  }
}

// Many questions at the team's components: those not taken a question a
// thread share one dealing of the records into buckets by their sums, or,
// where a bucket is too large (here every one), each question deals them
// into parts of its own.
TEST(VORLIN_WIDTH_SUITE(Differential), ManyQuestionsSharedByTheTeamInPartsOfTheirOwn) {
  const test::TuningOverride shared = test::shared_by_the_team(4);
  const test::TuningOverride uneven([](Tuning& t) {
    t.bucket_spread = 0;
    t.bucket_slack = 0;
  });
  for (std::uint64_t seed = 3100; seed < 3124; seed += 2) {
    check_questions(seed, gen::kAllShapes[seed % std::size(gen::kAllShapes)], 200);
  }
}

// More questions than threads at the team's components and at the pieces
// shared with the free threads: those whose keys the direct array holds
// are paired in groups of neighbouring lengths, each group in one table,
// the rest a question at a time; on one thread, all of a piece's in one.
TEST(VORLIN_WIDTH_SUITE(Differential), ManyMoreQuestionsThanThreadsInGroups) {
  const test::TuningOverride shared = test::shared_by_the_team(4);
  for (std::uint64_t seed = 3200; seed < 3216; ++seed) {
    check_questions(seed, gen::kAllShapes[seed % std::size(gen::kAllShapes)], 200, 40);
  }
}

TEST(VORLIN_WIDTH_SUITE(Differential), SmallTreesOfEveryShape) {
  for (std::uint64_t seed = 0; seed < 480; ++seed) {
    const gen::Shape shape = gen::kAllShapes[seed % std::size(gen::kAllShapes)];
    const std::int32_t n = 1 + static_cast<std::int32_t>((seed * 7919) % 48);
    check_against_brute_force(seed, shape, n);
  }
}

TEST(VORLIN_WIDTH_SUITE(Differential), MidSizeTreesOfEveryShape) {
  for (std::uint64_t seed = 1000; seed < 1048; ++seed) {
    check_against_brute_force(seed, gen::kAllShapes[seed % std::size(gen::kAllShapes)], 400);
  }
}

}  // namespace
}  // namespace vorlin::internal

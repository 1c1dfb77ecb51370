// Trees whose weights need 64 bits through the whole pipeline (text, reader,
// build_search_tree's choice of width, search) against the brute force:
// weights near ±2^40 (whose magnitudes mostly add up to less than 2^62, and
// then keep 64-bit sums), ±2^62 and ±2^63, whose paths' sums leave 64 bits
// and come back, questions planted on them, and sums equal to a path's
// modulo 2^64 but not to it, which a search that wrapped would match.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "differential_checks.hpp"
#include "lib/search_tree.hpp"
#include "read/read_input.hpp"
#include "read/token_scanner.hpp"
#include "reference.hpp"
#include "tree_gen.hpp"
#include "tuning_override.hpp"

namespace vorlin::internal {
namespace {

constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

// Each edge's weight lies near one of `around`, up to three from it towards
// zero (0: from -2 to 1).
struct WeightMix {
  const char* name;
  std::array<std::int64_t, 4> around;
};

constexpr WeightMix kMixes[] = {
    {"small", {0, 0, 0, 0}},  // and one edge at 2^63 - 1: wide all the same
    {"near_2_40", {1LL << 40, -(1LL << 40), 0, 1LL << 40}},
    {"near_2_62", {1LL << 62, -(1LL << 62), 0, 1LL << 62}},
    {"near_2_63", {kMax64, kMin64, 0, kMax64}},
    {"mixed", {kMax64, kMin64, 1LL << 62, -(1LL << 62)}},
};

std::int64_t weight_near(std::int64_t around, std::mt19937_64& rng) {
  const auto off = static_cast<std::int64_t>(rng() % 4);
  return around > 0 ? around - off : around < 0 ? around + off : off - 2;
}

// A tree of `n` >= 2 vertices of `shape` with weights of `mix`, at least
// one of them outside 32 bits.
gen::GenTree wide_tree(gen::Shape shape, std::int32_t n, const WeightMix& mix, bool scatter,
                       std::mt19937_64& rng) {
  gen::GenTree tree = gen::make_tree(shape, n, 0, 0, rng);
  bool wide = false;
  for (gen::GenEdge& e : tree.edges) {
    e.w = weight_near(mix.around[rng() % mix.around.size()], rng);
    wide = wide || e.w != static_cast<std::int32_t>(e.w);
  }
  if (!wide) tree.edges[rng() % tree.edges.size()].w = kMax64;
  if (scatter) gen::scatter_ids(tree, rng);
  return tree;
}

// Questions whose sum is a path's wrapped to 64 bits, for the paths whose
// sums do not fit them: none of them is that path's own.
std::vector<Question> wrapped_questions(const gen::GenTree& tree, std::mt19937_64& rng) {
  std::vector<Question> wrapped;
  const gen::PathSampler sampler(tree);
  for (int i = 0; i < 8; ++i) {
    const gen::PathFact path = sampler.draw(rng);
    const auto NS = static_cast<std::int64_t>(static_cast<std::uint64_t>(path.sum));
    if (NS != path.sum) wrapped.push_back({NS, path.len});
  }
  return wrapped;
}

// What one tree took: how many of its questions were wrapped sums, and
// whether it was searched in 128-bit sums.
struct Checked {
  std::size_t wrapped;
  bool wide;
};

// All the questions of one tree (its header's among them) answered together
// on every run, and on one thread and several without counts or paths.
Checked check_wide_tree(std::uint64_t seed, gen::Shape shape, std::int32_t n) {
  std::mt19937_64 rng(seed);
  const WeightMix& mix = kMixes[(seed / 8) % std::size(kMixes)];
  const gen::GenTree tree = wide_tree(shape, n, mix, seed / 40 % 2 == 1, rng);
  SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << gen::shape_name(shape) << ", n "
                                  << n << ", weights " << mix.name);
  std::vector<Question> questions = test::questions_for(tree, rng);
  const std::vector<Question> wrapped = wrapped_questions(tree, rng);
  questions.insert(questions.end(), wrapped.begin(), wrapped.end());
  for (const Question extreme : {Question{kMax64, 1}, Question{kMin64, 1}, Question{kMin64, 2}}) {
    questions.push_back(extreme);
  }
  const gen::Query header = gen::planted_query(tree, rng).value_or(gen::Query{kMin64, 1});
  const std::string text = gen::render(tree, header);
  TokenScanner scanner = TokenScanner::over_text(text, 1 + seed % 31);
  EdgeList edges = read_edges(scanner, "vorlin.in");
  questions.push_back({edges.NS, edges.NL});
  EXPECT_EQ(edges.NS, header.NS);
  const std::unique_ptr<SearchTree> search = build_search_tree(std::move(edges), "vorlin.in", 1);
  EXPECT_EQ(search->wide(), test::needs_wide_sums(tree));

  std::vector<test::Expected> expected;
  for (const Question& q : questions) expected.push_back(test::brute_force(tree, q.NS, q.NL));
  for (const test::SearchRun& run : test::kRuns) {
    SCOPED_TRACE(testing::Message()
                 << run.threads << " threads, records packed from " << run.packed_from);
    const test::TuningOverride tuned = test::tuned_for(run);
    test::check_outcomes(tree, questions, expected,
                         search->solve(questions, true, true, run.threads, nullptr));
  }
  for (const int threads : {1, 8}) {
    const std::vector<Outcome> pairs = search->solve(questions, false, false, threads, nullptr);
    for (std::size_t i = 0; i < questions.size(); ++i) {
      EXPECT_EQ(pairs[i].answer, expected[i].pair) << threads << " threads, question " << i;
    }
  }
  return {wrapped.size(), search->wide()};
}

// A spider: `legs` legs of `leg_edges` edges each from a centre, vertex 1
// at the centre or at the far end of the first leg; the weights' magnitudes
// are |w| down to |w| - 3, by the edge's place, so that paths' sums differ.
gen::GenTree spider(std::int32_t legs, std::int32_t leg_edges, std::int64_t w, bool from_a_leg) {
  gen::GenTree tree;
  tree.n = 1 + legs * leg_edges;
  // Vertex k (0 the centre) has id k + 1, but for the two that swap ids.
  const auto id = [&](std::int32_t k) {
    if (!from_a_leg) return k + 1;
    return k == 0 ? leg_edges + 1 : k == leg_edges ? 1 : k + 1;
  };
  for (std::int32_t k = 1; k < tree.n; ++k) {
    const std::int32_t above = (k - 1) % leg_edges == 0 ? 0 : k - 1;
    const std::int64_t off = k % 4;
    tree.edges.push_back({id(above), id(k), w > 0 ? w - off : w + off});
  }
  return tree;
}

// Trees at each side of the bound that keeps 64-bit sums, twice the height
// from vertex 1 times the largest magnitude below 2^62, where the weights'
// magnitudes add up to more (past the old bound): just under it they are
// searched in 64-bit sums, at it in 128. A long path of large weights
// needs 128 bits however it is hung. Every path's sum and length is asked,
// and its sum wrapped to 64 bits, on one thread and on several with records
// packed from the smallest components.
TEST(WideWeights, TreesJustUnderAndAtTheBoundOfSixtyFourBitSums) {
  constexpr std::int64_t k60 = std::int64_t{1} << 60;
  constexpr std::int64_t k59 = std::int64_t{1} << 59;
  struct Case {
    const char* name;
    gen::GenTree tree;
    bool wide;
  };
  const Case cases[] = {
      {"centre, just under", spider(3, 2, k60 - 1, false), false},
      {"centre, at the bound", spider(3, 2, k60, false), true},
      {"centre, negative, just under", spider(3, 2, -(k60 - 1), false), false},
      {"centre, negative, at the bound", spider(3, 2, -k60, false), true},
      {"leg's end, just under", spider(5, 2, k59 - 1, true), false},
      {"leg's end, at the bound", spider(5, 2, k59, true), true},
      {"long path", spider(1, 39, std::int64_t{1} << 57, true), true},
      {"long path from its middle", spider(2, 20, std::int64_t{1} << 57, false), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(test::needs_wide_sums(c.tree), c.wide);
    std::vector<Question> questions;
    for (std::int32_t a = 1; a <= c.tree.n; ++a) {
      for (std::int32_t b = a + 1; b <= c.tree.n; ++b) {
        const gen::PathFact path = test::path_between(c.tree, a, b);
        const auto len = static_cast<std::int32_t>(path.len);
        const auto wrapped = static_cast<std::int64_t>(static_cast<std::uint64_t>(path.sum));
        if (wrapped == path.sum) questions.push_back({wrapped, len});
        if (wrapped != path.sum || b == a + 1) questions.push_back({wrapped ^ 1, len});
      }
    }
    std::string text = gen::render(c.tree, gen::Query{questions[0].NS, questions[0].NL});
    TokenScanner scanner = TokenScanner::over_text(text, 7);
    const std::unique_ptr<SearchTree> search =
        build_search_tree(read_edges(scanner, "vorlin.in"), "vorlin.in", 1);
    EXPECT_EQ(search->wide(), c.wide);
    std::vector<test::Expected> expected;
    for (const Question& q : questions) expected.push_back(test::brute_force(c.tree, q.NS, q.NL));
    for (const test::SearchRun& run : {test::kRuns[0], test::kRuns[std::size(test::kRuns) - 1]}) {
      const test::TuningOverride tuned = test::tuned_for(run);
      test::check_outcomes(c.tree, questions, expected,
                           search->solve(questions, true, true, run.threads, nullptr));
    }
  }
}

TEST(WideWeights, ManyQuestionsOfSmallTrees) {
  std::size_t wrapped = 0, wide = 0;
  constexpr std::uint64_t kTrees = 240;
  for (std::uint64_t seed = 0; seed < kTrees; ++seed) {
    const gen::Shape shape = gen::kAllShapes[seed % std::size(gen::kAllShapes)];
    const Checked checked =
        check_wide_tree(seed, shape, 2 + static_cast<std::int32_t>((seed * 7919) % 47));
    wrapped += checked.wrapped;
    wide += checked.wide;
  }
  // The trees do have paths whose sums leave 64 bits, asked about wrapped,
  // and both widths of 64-bit weights answer some of them.
  EXPECT_GT(wrapped, 200u);
  EXPECT_GT(wide, kTrees / 4);
  EXPECT_LT(wide, kTrees - kTrees / 8);
}

TEST(WideWeights, ManyQuestionsOfMidSizeTrees) {
  for (std::uint64_t seed = 2000; seed < 2020; ++seed) {
    check_wide_tree(seed, gen::kAllShapes[seed % std::size(gen::kAllShapes)], 300);
  }
}

// As in the narrow search: large components shared by the team, cut into
// pieces of a vertex or more, or of four or more.
TEST(WideWeights, MidSizeTreesWithLargeComponentsSharedByTheTeam) {
  for (const std::uint32_t piece_vertices : {1u, 4u}) {
    SCOPED_TRACE(testing::Message() << "pieces of " << piece_vertices << " vertices or more");
    const test::TuningOverride shared = test::shared_by_the_team(piece_vertices);
    for (std::uint64_t seed = 3100; seed < 3110; ++seed) {
      check_wide_tree(seed, gen::kAllShapes[seed % std::size(gen::kAllShapes)], 200);
    }
  }
}

}  // namespace
}  // namespace vorlin::internal

// The whole pipeline (text, reader, relabelling, search) against the brute
// force on seeded random trees of every generated shape.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "app/read_input.hpp"
#include "app/solve.hpp"
#include "app/token_scanner.hpp"
#include "fixtures.hpp"
#include "reference.hpp"
#include "tree_gen.hpp"

namespace vorlin {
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

// A query that often has no answer: a small sum, one edge's weight, or the
// 32-bit wrap of a real path's sum, which must not be mistaken for it.
gen::Query unplanted_query(const gen::GenTree& tree, std::mt19937_64& rng) {
  const std::int32_t NL = std::uniform_int_distribution<std::int32_t>(-1, tree.n)(rng);
  if (tree.n < 2) return {std::uniform_int_distribution<std::int32_t>(-2, 2)(rng), NL};
  switch (rng() % 3) {
    case 0:
      return {std::uniform_int_distribution<std::int32_t>(-6, 6)(rng), NL};
    case 1:
      return {tree.edges[rng() % tree.edges.size()].w, NL};
    default: {
      const gen::PathFact path = gen::random_path(tree, rng);
      return {static_cast<std::int32_t>(static_cast<std::uint32_t>(path.sum)), path.len};
    }
  }
}

void check_against_brute_force(std::uint64_t seed, gen::Shape shape, std::int32_t n) {
  std::mt19937_64 rng(seed);
  // Consecutive seeds run through every shape with every weight range.
  const WeightRange weights = kWeights[(seed / 8) % std::size(kWeights)];
  gen::GenTree tree = gen::make_tree(shape, n, weights.lo, weights.hi, rng);
  if (seed / 48 % 2 == 1) gen::scatter_ids(tree, rng);
  const std::optional<gen::Query> planted =
      seed % 3 != 0 ? gen::planted_query(tree, rng) : std::nullopt;
  const gen::Query query = planted ? *planted : unplanted_query(tree, rng);
  std::string text = gen::render(tree, query);
  if (seed % 5 == 0) text.pop_back();  // no line break at the very end
  SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << gen::shape_name(shape) << ", n "
                                  << n << ", weights " << weights.name << ", query " << query.NS
                                  << " " << query.NL << (planted ? " (planted)" : ""));

  // Small chunks make tokens straddle the reader's refills.
  TokenScanner scanner = TokenScanner::over_text(text, 1 + seed % 97);
  const Input input = parse_input(scanner, "vorlin.in");
  const auto expected = test::brute_force(tree, query.NS, query.NL);
  EXPECT_EQ(solve(input).answer, expected);
  if (planted) {
    EXPECT_NE(expected, (std::pair{0, 0}));
  }
}

TEST(Differential, SmallTreesOfEveryShape) {
  for (std::uint64_t seed = 0; seed < 480; ++seed) {
    const gen::Shape shape = gen::kAllShapes[seed % std::size(gen::kAllShapes)];
    const std::int32_t n = 1 + static_cast<std::int32_t>((seed * 7919) % 48);
    check_against_brute_force(seed, shape, n);
  }
}

TEST(Differential, MidSizeTreesOfEveryShape) {
  for (std::uint64_t seed = 1000; seed < 1048; ++seed) {
    check_against_brute_force(seed, gen::kAllShapes[seed % std::size(gen::kAllShapes)], 400);
  }
}

}  // namespace
}  // namespace vorlin

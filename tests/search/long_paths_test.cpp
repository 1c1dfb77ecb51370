// Long paths and caterpillars, checked against their linear brute force:
// required edge counts far past 2^16, weights at the 32-bit limits, and the
// boxes of keys that come from them, which decide how `have` is addressed.
// Run under the sanitizer build too, where a box counted wrong shows as an
// access outside the table, and in every width of sums.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "built_trees.hpp"
#include "fixtures.hpp"
#include "lib/solve.hpp"
#include "read/read_input.hpp"
#include "read/token_scanner.hpp"
#include "reference.hpp"
#include "tuning_override.hpp"
#include "width_suite.hpp"

namespace vorlin::internal {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

enum class Weights { tiny, limits, alternating, half_range_then_zero };

// Weight of the i-th edge of a tree.
std::int32_t weight(Weights kind, std::size_t i, std::mt19937_64& rng) {
  switch (kind) {
    case Weights::tiny:  // a box small enough for direct addressing
      return static_cast<std::int32_t>(rng() % 3);
    case Weights::limits:
      return rng() % 2 ? kMax : kMin;
    case Weights::alternating:
      return i % 2 ? kMax : kMin;
    case Weights::half_range_then_zero:  // 2^29, -2^29, then zeros
      return i == 0 ? (1 << 29) : i == 1 ? -(1 << 29) : 0;
  }
  return 0;
}

test::Caterpillar make_caterpillar(std::size_t spine, std::size_t legs, Weights kind, int id_style,
                                   std::mt19937_64& rng) {
  const std::vector<std::int32_t> ids = test::ids_for(spine + legs, id_style, rng);
  test::Caterpillar tree;
  tree.spine.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(spine));
  for (std::size_t i = 0; i + 1 < spine; ++i) tree.spine_w.push_back(weight(kind, i, rng));
  for (std::size_t k = 0; k < legs; ++k) {
    tree.legs.push_back(
        {static_cast<std::int32_t>(rng() % spine), ids[spine + k], weight(kind, spine + k, rng)});
  }
  return tree;
}

// The tree as the reader hands it over, to ask several questions of.
test::Input read(const test::Caterpillar& tree, std::int32_t NS, std::int32_t NL,
                 std::mt19937_64& rng) {
  const std::string text = gen::render(tree.to_tree(rng), {NS, NL});
  TokenScanner scanner = TokenScanner::over_text(text);
  return test::read_and_build(scanner, "vorlin.in");
}

// The pair, and the count from the search that counts as well, which must
// find the same pair.
test::Expected search(const test::Input& input, std::int32_t NS, std::int32_t NL, int threads = 1) {
  const Outcome counted = solve(input.tree, NS, NL, true, threads);
  const test::Pair pair = solve(input.tree, NS, NL, false, threads).answer;
  EXPECT_EQ(counted.answer, pair) << "the counting search finds another pair";
  return {pair, counted.count};
}

test::Expected search(const test::Caterpillar& tree, std::int32_t NS, std::int32_t NL,
                      std::mt19937_64& rng) {
  return search(read(tree, NS, NL, rng), NS, NL);
}

// The sum of the spine's first `len` edges, cut to 32 bits when it does not
// fit (which then asks for a sum no path has).
std::int32_t spine_sum(const test::Caterpillar& tree, std::int64_t len) {
  std::int64_t sum = 0;
  for (std::int64_t i = 0; i < len && i < static_cast<std::int64_t>(tree.spine_w.size()); ++i) {
    sum += tree.spine_w[static_cast<std::size_t>(i)];
  }
  return static_cast<std::int32_t>(sum);
}

TEST(VORLIN_WIDTH_SUITE(LongPaths), TheCaseThatOverflowedTheBox) {
  // 2^29, -2^29, then zeros: sums span 2^47 over 131,072 lengths, a box of
  // more than 2^64 cells.
  std::mt19937_64 rng(1);
  const test::Caterpillar path =
      make_caterpillar(131'074, 0, Weights::half_range_then_zero, 0, rng);
  EXPECT_EQ(search(path, 0, 131'073, rng), (test::Expected{{1, 131'074}, 1}));
}

TEST(VORLIN_WIDTH_SUITE(LongPaths), ExtremeBoxes) {
  struct Shape {
    const char* name;
    std::size_t spine, legs;
  };
  const Shape shapes[] = {{"tiny_path", 3, 0},
                          {"tiny_star", 1, 4},
                          {"path", 131'075, 0},
                          {"caterpillar", 70'000, 70'000},
                          {"long_star", 1, 70'000}};
  const std::int32_t lengths[] = {1,    2,   (1 << 16) - 1, 1 << 16, (1 << 16) + 1, (1 << 17) + 1,
                                  kMax, kMin};
  const Weights kinds[] = {Weights::tiny, Weights::limits, Weights::alternating,
                           Weights::half_range_then_zero};
  std::mt19937_64 rng(2);
  for (const Shape& shape : shapes) {
    for (const Weights kind : kinds) {
      const test::Caterpillar tree = make_caterpillar(shape.spine, shape.legs, kind, 1, rng);
      const test::Input input = read(tree, 0, 1, rng);
      for (const std::int32_t NL : lengths) {
        // A sum that a spine stretch of NL edges has, when there is one.
        const std::int32_t NS = spine_sum(tree, NL);
        SCOPED_TRACE(testing::Message() << shape.name << ", weights " << static_cast<int>(kind)
                                        << ", NS " << NS << ", NL " << NL);
        EXPECT_EQ(search(input, NS, NL), test::caterpillar_brute_force(tree, NS, NL));
      }
    }
  }
}

// Random long paths and caterpillars with NL at or past 2^16, queries
// planted on a stretch of the spine, ids in order, shuffled or scattered.
TEST(VORLIN_WIDTH_SUITE(LongPaths), DifferentialPastTwoToTheSixteen) {
  for (std::uint64_t seed = 0; seed < 12; ++seed) {
    std::mt19937_64 rng(seed);
    const std::size_t spine = (1 << 16) + 2 + rng() % 40'000;
    const std::size_t legs = seed % 2 ? rng() % 50'000 : 0;
    const Weights kind = seed % 3 == 0 ? Weights::tiny : Weights::limits;
    const test::Caterpillar tree =
        make_caterpillar(spine, legs, kind, static_cast<int>(seed % 3), rng);
    const std::int32_t NL = (1 << 16) + static_cast<std::int32_t>(rng() % (spine - (1 << 16) + 2));
    const std::int32_t NS = seed % 4 == 3 ? spine_sum(tree, NL) + 1 : spine_sum(tree, NL - 1);
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", spine " << spine << ", legs " << legs
                                    << ", NS " << NS << ", NL " << NL);
    const test::Input input = read(tree, NS, NL, rng);
    const test::Expected expected = test::caterpillar_brute_force(tree, NS, NL);
    EXPECT_EQ(search(input, NS, NL), expected);
    // Pieces of 64 vertices and more as tasks: thousands of them.
    const test::TuningOverride small_tasks([](Tuning& t) { t.task_min_size = 64; });
    EXPECT_EQ(search(input, NS, NL, 8), expected) << "on 8 threads";
  }
}

// The linear reference agrees with the quadratic one on small caterpillars.
TEST(VORLIN_WIDTH_SUITE(LongPaths), ReferenceAgreesWithTheGeneralBruteForce) {
  std::mt19937_64 rng(3);
  for (int round = 0; round < 300; ++round) {
    const test::Caterpillar tree =
        make_caterpillar(1 + rng() % 12, rng() % 12, Weights::tiny, round % 3, rng);
    const gen::GenTree general = tree.to_tree(rng);
    for (std::int32_t NL = -1; NL <= 6; ++NL) {
      for (std::int32_t NS = 0; NS <= 6; ++NS) {
        ASSERT_EQ(test::caterpillar_brute_force(tree, NS, NL), test::brute_force(general, NS, NL))
            << "round " << round << ", NS " << NS << ", NL " << NL;
      }
    }
  }
}

}  // namespace
}  // namespace vorlin::internal

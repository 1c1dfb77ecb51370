/*
 * Makes seeded cases for questions over ranges of sums and edge counts and hands them to a
 * caller's check. One generator draws the tree's shape, weights and ids, then the questions, so
 * changing the number or order of draws changes the case a seed stands for. The tree is rendered
 * to text and read back, and the check gets that search tree beside the generated one.
 */
#include "range_cases.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "differential_checks.hpp"
#include "read/read_input.hpp"
#include "read/token_scanner.hpp"
#include "reference.hpp"
#include "util/tuning.hpp"

namespace vorlin::internal::test {
namespace {

constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// Cut to the nearest 64-bit end before narrowing, as a bare cast would wrap: 2^63 becomes 2^63 -
// 1.
std::int64_t clamped(gen::Sum sum) {
  return static_cast<std::int64_t>(std::clamp(sum, gen::Sum{kMin64}, gen::Sum{kMax64}));
}

}  // namespace

const std::array<WeightMix, 5> kMixes = {{
    {"small", {0, 0, 0}},
    {"signed", {3, -3, 0}},
    {"near_2_40", {1LL << 40, -(1LL << 40), 0}},
    {"near_2_62", {1LL << 62, -(1LL << 62), 0}},
    {"near_2_63", {kMax64, kMin64, 1LL << 62}},
}};

gen::GenTree tree_for(std::uint64_t seed, std::int32_t n, const WeightMix& mix,
                      std::mt19937_64& rng) {
  const gen::Shape shape = gen::kAllShapes[seed % std::size(gen::kAllShapes)];
  gen::GenTree tree = gen::make_tree(shape, n, 0, 0, rng);
  for (gen::GenEdge& e : tree.edges) {
    const std::int64_t around = mix.around[rng() % mix.around.size()];
    const auto off = static_cast<std::int64_t>(rng() % 4);
    // The offset, 0 to 3, moves a weight towards zero, so one at either 64-bit end cannot
    // overflow; around zero it gives -2 to 1.
    e.w = around > 0 ? around - off : around < 0 ? around + off : off - 2;
  }
  if (seed % 2 == 1) gen::scatter_ids(tree, rng);
  return tree;
}

// Question alternates sum and edge count, low ends first, so the middle two arguments trade
// places.
Question ranged(std::int64_t sum_lo, std::int64_t sum_hi, std::int32_t len_lo,
                std::int32_t len_hi) {
  return {sum_lo, len_lo, sum_hi, len_hi};
}

std::vector<Question> range_questions(const gen::GenTree& tree, std::mt19937_64& rng) {
  std::vector<Question> questions = questions_for(tree, rng);
  const gen::PathSampler sampler(tree);
  // A lone vertex has no edges, and drawing one would take a remainder by zero.
  for (int i = 0; i < 6 && tree.n >= 2; ++i) {
    const gen::PathFact path = sampler.draw(rng);
    const gen::Sum step = tree.edges[rng() % tree.edges.size()].w;
    const std::int64_t lo = clamped(path.sum - step * static_cast<int>(rng() % 3));
    // A negative step can put the upper end below lo: with step -3 and draws 1 and 2, lo is the
    // sum + 3 and the other end the sum - 6, so hi becomes lo.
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
    // The place drawn is below the size, so the last question stays last; the list must already
    // hold one.
    questions.insert(questions.begin() + static_cast<std::ptrdiff_t>(rng() % questions.size()), q);
  }
  return questions;
}

// The override lives as long as the caller's object, so bind it to a named variable while
// searching.
TuningOverride every_way_swept() {
  return TuningOverride([](Tuning& t) {
    t.range_radix_records = 0;
    t.range_one_by_one_records = 0;
    t.range_vertex_order_budget = 0;
    t.range_team_records = 8;
  });
}

void check_range_case(std::uint64_t seed, std::int32_t n, std::size_t chunk,
                      const RangeCheck& check) {
  std::mt19937_64 rng(seed);
  // Eight seeds in a row share a mix: seed 9 takes "signed", has its ids scattered as it is odd,
  // and is checked between leaves too, as a multiple of three.
  const WeightMix& mix = kMixes[(seed / 8) % kMixes.size()];
  const gen::GenTree tree = tree_for(seed, n, mix, rng);
  SCOPED_TRACE(testing::Message() << "seed " << seed << ", n " << n << ", weights " << mix.name);
  const std::vector<Question> questions = range_questions(tree, rng);
  const std::string text = gen::render(tree, {0, 0});
  TokenScanner scanner = TokenScanner::over_text(text, chunk);
  const std::unique_ptr<SearchTree> search =
      build_search_tree(read_edges(scanner, "vorlin.in"), "vorlin.in", 1);
  check(*search, tree, questions, EndSet{}, nullptr);
  if (seed % 3 != 0) return;
  const std::set<std::int32_t> leaves = leaves_of(tree);
  SCOPED_TRACE("between leaves");
  check(*search, tree, questions, EndSet{EndSet::Kind::leaves, {}, {}, 0}, &leaves);
}

}  // namespace vorlin::internal::test

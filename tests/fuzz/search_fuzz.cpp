// libFuzzer target for the search: its bytes choose a tree (a path, a
// caterpillar or a star of up to a few hundred thousand vertices, or a small
// random tree), its weights (tiny, so that `have` is addressed directly, or
// at the 32-bit or the 64-bit limits, or anywhere in 32 or 64 bits), its ids
// and a few questions (NL anywhere in the 32-bit range, often near the
// longest path; NS in the weights' width, planted sums wrapped to it when
// they leave it), all of them answered by one search as well as the first
// alone, in the width build_search_tree chooses (which must be the one the
// weights need), and each answer is checked against a brute force that is
// cheap for that shape: linear for caterpillars, quadratic only for the
// small random trees.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "lib/search_tree.hpp"
#include "read/read_input.hpp"
#include "read/token_scanner.hpp"
#include "reference.hpp"
#include "tuning_override.hpp"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

// How the weights are drawn: kinds 4 and 5 in 64 bits.
struct Weights {
  int kind;
  std::mt19937_64* rng;
  bool wide() const { return kind >= 4; }
  std::int64_t operator()() const {
    static constexpr std::int32_t kLimits[] = {kMin, kMax, 0, -1, 1, kMin + 1, kMax - 1};
    static constexpr std::int64_t kLimits64[] = {
        kMin64, kMax64, kMin64 + 1, kMax64 - 1, 1LL << 62, -(1LL << 62), 0, -1, 1, kMax};
    std::mt19937_64& r = *rng;
    switch (kind) {
      case 0:
        return static_cast<std::int32_t>(r() % 4);  // direct addressing
      case 1:
        return kLimits[r() % std::size(kLimits)];
      case 2:
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(r()));
      case 4:
        return kLimits64[r() % std::size(kLimits64)];
      case 5:
        return static_cast<std::int64_t>(r());
      default:
        return static_cast<std::int32_t>(r() % 7) - 3;
    }
  }
  // A sum as a question in the weights' width: wrapped to it when it leaves it.
  std::int64_t question_sum(vorlin::gen::Sum sum) const {
    return wide() ? static_cast<std::int64_t>(static_cast<std::uint64_t>(sum))
                  : static_cast<std::int32_t>(static_cast<std::uint32_t>(sum));
  }
  std::int64_t any_sum(FuzzedDataProvider& in) const {
    return wide() ? in.ConsumeIntegral<std::int64_t>() : in.ConsumeIntegral<std::int32_t>();
  }
};

std::int32_t pick_length(FuzzedDataProvider& in, std::int64_t longest) {
  static constexpr std::int32_t kLengths[] = {
      kMin, kMax, 0, 1, 2, -1, (1 << 16) - 1, 1 << 16, (1 << 16) + 1, (1 << 17) + 1};
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return in.PickValueInArray(kLengths);
    case 1:
      return in.ConsumeIntegral<std::int32_t>();
    default:  // near the longest path, where the boxes are largest
      return static_cast<std::int32_t>(
          std::clamp<std::int64_t>(longest - in.ConsumeIntegralInRange(-2, 5), kMin, kMax));
  }
}

// A tree and its questions, each with the brute force's answer.
struct Drawn {
  vorlin::gen::GenTree tree;
  std::vector<vorlin::internal::Question> questions;
  std::vector<vorlin::internal::test::Expected> expected;
};

// A small random tree, answered by the quadratic brute force.
Drawn random_tree(FuzzedDataProvider& in, const Weights& weight, int id_style, int question_count,
                  std::mt19937_64& rng) {
  Drawn drawn;
  const auto n = in.ConsumeIntegralInRange<std::int32_t>(1, 120);
  drawn.tree.n = n;
  const std::vector<std::int32_t> ids =
      vorlin::internal::test::ids_for(static_cast<std::size_t>(n), id_style, rng);
  for (std::int32_t v = 1; v < n; ++v) {
    drawn.tree.edges.push_back(
        {ids[static_cast<std::size_t>(rng() % v)], ids[static_cast<std::size_t>(v)], weight()});
  }
  for (int k = 0; k < question_count; ++k) {
    const std::int32_t NL = pick_length(in, n - 1);
    const std::int64_t NS =
        in.ConsumeBool() ? weight.any_sum(in) : in.ConsumeIntegralInRange(-6, 6);
    drawn.questions.push_back({NS, NL});
    drawn.expected.push_back(vorlin::internal::test::brute_force(drawn.tree, NS, NL));
  }
  return drawn;
}

// A path (shape 0), a caterpillar (1) or a star (2), answered by the linear
// brute force.
Drawn caterpillar(FuzzedDataProvider& in, int shape, const Weights& weight, int id_style,
                  int question_count, std::mt19937_64& rng) {
  const int bits = in.ConsumeIntegralInRange(0, 18);
  const auto count = in.ConsumeIntegralInRange<std::size_t>(1, std::size_t{1} << bits);
  const std::size_t spine = shape == 2 ? 1 : shape == 0 ? count : (count + 1) / 2;
  const std::size_t legs = count - spine;
  const std::vector<std::int32_t> ids = vorlin::internal::test::ids_for(count, id_style, rng);
  vorlin::internal::test::Caterpillar cat;
  cat.spine.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(spine));
  for (std::size_t i = 0; i + 1 < spine; ++i) cat.spine_w.push_back(weight());
  for (std::size_t k = 0; k < legs; ++k) {
    cat.legs.push_back({static_cast<std::int32_t>(rng() % spine), ids[spine + k], weight()});
  }
  Drawn drawn;
  for (int k = 0; k < question_count; ++k) {
    const std::int32_t NL = pick_length(in, static_cast<std::int64_t>(spine) + 1);
    std::int64_t NS = 0;
    if (in.ConsumeBool() && NL >= 1) {
      // A sum that a stretch of the spine has: planted, when it fits.
      const std::size_t from = rng() % spine;
      vorlin::gen::Sum sum = 0;
      for (std::size_t i = from; i < from + static_cast<std::size_t>(NL) && i + 1 < spine; ++i) {
        sum += cat.spine_w[i];
      }
      NS = weight.question_sum(sum);
    } else {
      NS = weight.any_sum(in);
    }
    drawn.questions.push_back({NS, NL});
    drawn.expected.push_back(vorlin::internal::test::caterpillar_brute_force(cat, NS, NL));
  }
  drawn.tree = cat.to_tree(rng);
  return drawn;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const int shape = in.ConsumeIntegralInRange(0, 3);
  std::mt19937_64 rng(in.ConsumeIntegral<std::uint64_t>());
  const Weights weight{in.ConsumeIntegralInRange(0, 5), &rng};
  const int id_style = in.ConsumeIntegralInRange(0, 2);
  // The questions: several share one search, and the first is the header's.
  const int question_count = in.ConsumeIntegralInRange(1, 6);
  const Drawn drawn = shape == 3 ? random_tree(in, weight, id_style, question_count, rng)
                                 : caterpillar(in, shape, weight, id_style, question_count, rng);
  const std::vector<vorlin::internal::Question>& questions = drawn.questions;
  const std::vector<vorlin::internal::test::Expected>& expected = drawn.expected;
  const std::string text = vorlin::gen::render(drawn.tree, {questions[0].NS, questions[0].NL});
  vorlin::internal::TokenScanner scanner = vorlin::internal::TokenScanner::over_text(
      text, 1 + in.ConsumeIntegralInRange<std::size_t>(0, 1 << 18));
  vorlin::internal::EdgeList edges = vorlin::internal::read_edges(scanner, "vorlin.in");
  const vorlin::internal::Question header{edges.NS, edges.NL};
  if (!(header == questions[0])) std::abort();
  // Searched in 128-bit sums exactly when a path may weigh 2^62 or more.
  const bool wide = vorlin::internal::test::needs_wide_sums(drawn.tree);
  const std::unique_ptr<vorlin::internal::SearchTree> search =
      vorlin::internal::build_search_tree(std::move(edges), "vorlin.in", 1);
  if (search->wide() != wide) std::abort();
  // Both searches, the one for the pair alone and the one that counts too,
  // on one thread or on several with small pieces as tasks of their own.
  const int threads = in.ConsumeBool() ? 1 : 4;
  const int min_size_bits = in.ConsumeIntegralInRange(1, 12);
  const vorlin::internal::test::TuningOverride small_tasks(
      [min_size_bits](vorlin::internal::Tuning& t) { t.task_min_size = 1 << min_size_bits; });
  const std::span<const vorlin::internal::Question> first(&header, 1);
  const vorlin::internal::Outcome counted = search->solve(first, true, false, threads, nullptr)[0];
  if (counted.answer != expected[0].pair || counted.count != expected[0].count) std::abort();
  if (search->solve(first, false, false, threads, nullptr)[0].answer != expected[0].pair) {
    std::abort();
  }
  // All of them in one search. NL = 0 is settled before it, with the
  // smallest id for NS = 0, which is vertex 1 whenever the header is read.
  for (const bool count : {true, false}) {
    const std::vector<vorlin::internal::Outcome> all =
        search->solve(questions, count, false, threads, nullptr);
    for (std::size_t k = 0; k < questions.size(); ++k) {
      if (all[k].answer != expected[k].pair) std::abort();
      if (count && all[k].count != expected[k].count) std::abort();
    }
  }
  return 0;
}

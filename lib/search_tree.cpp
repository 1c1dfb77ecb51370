/*
 * Picks the width in which a tree's weights are stored and its path sums added, then hands the
 * edges to the builder of that width. An edge list not already marked as fitting 32 bits is
 * scanned once, in parts that share nothing until they are merged. The tests run from the
 * narrowest width to the widest, and the first that holds decides. Edges in columns skip the scan
 * and go straight to 32-bit weights.
 */
#include "lib/search_tree.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vorlin::internal {
namespace {

// What the weights need: whether each fits 32 bits, whether their
// magnitudes add up to less than 2^62, and the largest magnitude. One pass,
// on every thread.
struct WeightSpan {
  bool fit_32;
  bool sum_below_2_62;
  std::uint64_t heaviest;
};

// The part's magnitudes added up, held at `limit` once past it: each is at
// most 2^63, so below the limit of 2^62 the sum cannot wrap.
std::uint64_t magnitudes(const Edge* e, std::size_t count, std::uint64_t limit, bool& fit_32,
                         std::uint64_t& heaviest) {
  // Kept in locals and stored once at the end, since `heaviest` refers to a slot in an array whose
  // neighbours other threads write.
  std::uint64_t total = 0;
  std::uint64_t most = 0;
  bool fit = true;
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t w = e[i].w;
    fit = fit && fits_32_bits(w);
    const auto bits = static_cast<std::uint64_t>(w);
    // Negated as unsigned, because -w would overflow for the smallest 64-bit value; here that one
    // gives 2^63, and -5 gives 5.
    const std::uint64_t magnitude = w < 0 ? ~bits + 1 : bits;
    total = std::min(total + magnitude, limit);
    most = std::max(most, magnitude);
  }
  fit_32 = fit;
  heaviest = most;
  return total;
}

WeightSpan weight_span(const EdgeList& edges, int threads) {
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 62;
  const std::size_t count = edges.edges.size();
  const int parts = count > 100000 ? std::max(threads, 1) : 1;
  std::vector<std::uint64_t> totals(static_cast<std::size_t>(parts));
  // Bytes rather than vector<bool>, whose packed bits threads could not write side by side without
  // a race.
  std::vector<char> fits(static_cast<std::size_t>(parts));
  std::vector<std::uint64_t> heaviest(static_cast<std::size_t>(parts));
#pragma omp parallel for num_threads(parts) schedule(static, 1)
  for (int p = 0; p < parts; ++p) {
    // Adjacent parts share their bound, so no edge is missed or counted twice: 10 edges in 3 parts
    // split at 0, 3, 6 and 10.
    const std::size_t first = count * static_cast<std::size_t>(p) / static_cast<std::size_t>(parts);
    const std::size_t last =
        count * static_cast<std::size_t>(p + 1) / static_cast<std::size_t>(parts);
    bool fit = true;
    totals[static_cast<std::size_t>(p)] =
        magnitudes(edges.edges.data() + first, last - first, kLimit, fit,
                   heaviest[static_cast<std::size_t>(p)]);
    fits[static_cast<std::size_t>(p)] = fit;
  }
  WeightSpan span{true, true, 0};
  std::uint64_t total = 0;
  for (int p = 0; p < parts; ++p) {
    span.fit_32 = span.fit_32 && fits[static_cast<std::size_t>(p)] != 0;
    span.heaviest = std::max(span.heaviest, heaviest[static_cast<std::size_t>(p)]);
    // Both terms are at most 2^62, so the sum cannot wrap before it is held at the limit again.
    total = std::min(total + totals[static_cast<std::size_t>(p)], kLimit);
  }
  span.sum_below_2_62 = total < kLimit;
  return span;
}

}  // namespace

std::unique_ptr<SearchTree> build_search_tree(EdgeList edges, const std::string& name,
                                              int threads) {
  if (edges.weights_fit_32) return build_search_tree(NarrowSums{}, std::move(edges), name, threads);
  // Must come before the edges are moved into a builder.
  const WeightSpan span = weight_span(edges, threads);
  if (span.fit_32) return build_search_tree(NarrowSums{}, std::move(edges), name, threads);
  if (span.sum_below_2_62) return build_search_tree(LongWeights{}, std::move(edges), name, threads);
  return build_search_tree(ShallowOrWide{}, std::move(edges), name, threads, span.heaviest);
}

// No weight is looked at here: the caller must know that each fits 32 bits, as plain_columns
// checks.
std::unique_ptr<SearchTree> build_narrow_tree(const EdgeColumns& edges, int threads) {
  return build_search_tree(NarrowSums{}, edges, threads);
}

}  // namespace vorlin::internal

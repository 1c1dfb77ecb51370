#include "lib/search_tree.hpp"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace vorlin::internal {
namespace {

// Whether every weight fits 32 bits: one pass over the edges, on every
// thread, for edges whose reader did not say.
bool weights_fit_32(const EdgeList& edges, int threads) {
  const Edge* const e = edges.edges.data();
  const auto count = static_cast<std::ptrdiff_t>(edges.edges.size());
  bool fit = true;
#pragma omp parallel for num_threads(threads) reduction(&& : fit) schedule(static) if (count > 100000)
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    fit = fit && e[i].w == static_cast<std::int32_t>(e[i].w);
  }
  return fit;
}

}  // namespace

std::unique_ptr<SearchTree> build_search_tree(EdgeList edges, const std::string& name,
                                              int threads) {
  if (!edges.weights_fit_32) edges.weights_fit_32 = weights_fit_32(edges, threads);
  if (edges.weights_fit_32) return build_search_tree(NarrowSums{}, std::move(edges), name, threads);
  return build_search_tree(WideSums{}, std::move(edges), name, threads);
}

}  // namespace vorlin::internal

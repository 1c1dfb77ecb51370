// The answer by brute force, to check the search against: from every vertex,
// walk the whole tree with exact 64-bit sums and keep the smallest qualifying
// pair. O(n^2).
#pragma once

#include <cstdint>
#include <utility>

#include "tree_gen.hpp"

namespace vorlin::test {

std::pair<std::int32_t, std::int32_t> brute_force(const gen::GenTree& tree, std::int32_t NS,
                                                  std::int32_t NL);

}  // namespace vorlin::test

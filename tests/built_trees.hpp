// Trees built for the search from the tests' inputs, in the width of sums
// the including file is compiled in (tree/sum_width.hpp): a test compiled
// in every width builds each width's tree from the same input.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "read/token_scanner.hpp"
#include "tree/sum_width.hpp"
#include "tree/tree.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::test {
inline namespace VORLIN_SUMS {

// The input as the program turns it into a question: the header and the
// tree built from its edges.
struct Input {
  VertexCount n = 0;
  RequiredSum NS = 0;
  EdgeCount NL = 0;
  BuiltTree tree;
};

// read_edges, then build_tree, as main runs them.
Input read_and_build(TokenScanner& scanner, const std::string& name, int threads = 1,
                     bool header = true);

// Edges {u, v, w} on ids 1..n (see edge_list_of in fixtures.hpp) as the
// search takes them, renumbered in pre-order from vertex 1, each vertex's
// edges taken in input order. Tests that name dense vertices use trees
// whose pre-order is their own numbering.
BuiltTree tree_of(std::int32_t n, const std::vector<std::array<std::int32_t, 3>>& edges);

}  // namespace VORLIN_SUMS
}  // namespace vorlin::internal::test

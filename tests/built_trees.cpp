/*
 * Turns a test's input, either text behind a scanner or a literal edge list, into a tree numbered
 * for the search.
 */
#include "built_trees.hpp"

#include <stdexcept>
#include <utility>

#include "fixtures.hpp"
#include "read/read_input.hpp"
#include "tree/build_tree.hpp"
#include "tree/relabel.hpp"

namespace vorlin::internal::test {
inline namespace VORLIN_SUMS {

Input read_and_build(TokenScanner& scanner, const std::string& name, int threads, bool header) {
  EdgeList edges = read_edges(scanner, name, header);
  // The header is copied out first, because the next line moves `edges` into build_tree.
  Input input{edges.n, edges.NS, edges.NL, {}};
  input.tree = build_tree(std::move(edges), name, threads);
  return input;
}

BuiltTree tree_of(std::int32_t n, const std::vector<std::array<std::int32_t, 3>>& edges) {
  EdgeList list = edge_list_of(n, edges);
  BuiltTree tree;
  if (!relabel_preorder(list, tree)) throw std::invalid_argument("tree_of: the edges are no tree");
  return tree;
}

}  // namespace VORLIN_SUMS
}  // namespace vorlin::internal::test

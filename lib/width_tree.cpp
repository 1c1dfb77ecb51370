// The search tree of one width of sums (tree/sum_width.hpp): compiled once
// for each, as the builder and the search are.
#include <type_traits>
#include <utility>

#include "lib/search_tree.hpp"
#include "lib/solve.hpp"
#include "tree/build_tree.hpp"
#include "tree/relabel.hpp"
#include "tree/sum_width.hpp"
#include "tree/tree.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {
namespace {

class WidthTree final : public SearchTree {
 public:
  explicit WidthTree(BuiltTree tree) : tree_(std::move(tree)) {}

  VertexCount vertex_count() const override { return tree_.vertex_count(); }
  bool wide() const override { return kWideSums; }
  std::vector<Outcome> solve(std::span<const Question> questions, bool count, bool paths,
                             int threads, const std::atomic<bool>* stop,
                             const EndSet& ends) const override {
    return internal::VORLIN_SUMS::solve(tree_, questions, count, paths, threads, stop, ends);
  }

 private:
  BuiltTree tree_;
};

}  // namespace
}  // namespace vorlin::internal::VORLIN_SUMS

namespace vorlin::internal {

using ThisWidth = std::conditional_t<kWideSums, WideSums,
                                     std::conditional_t<sizeof(LinkWeight) == 8, LongWeights,
                                                        NarrowSums>>;

std::unique_ptr<SearchTree> build_search_tree(ThisWidth, EdgeList edges, const std::string& name,
                                              int threads) {
  return std::make_unique<WidthTree>(build_tree(std::move(edges), name, threads));
}

std::unique_ptr<SearchTree> build_search_tree(ThisWidth, const EdgeColumns& edges, int threads) {
  BuiltTree tree;
  if (!relabel_preorder(edges, tree, threads)) return nullptr;
  return std::make_unique<WidthTree>(std::move(tree));
}

}  // namespace vorlin::internal

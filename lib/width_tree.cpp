// The search tree of one width of sums (tree/sum_width.hpp): compiled once
// for each, as the builder and the search are.
#include <cstddef>
#include <cstdint>
#include <cstring>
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
                             int threads, const std::atomic<bool>* stop, const EndSet& ends,
                             PairCount listed) const override {
    return internal::VORLIN_SUMS::solve(tree_, questions, count, paths, threads, stop, ends,
                                        listed);
  }

 private:
  BuiltTree tree_;
};

}  // namespace
}  // namespace vorlin::internal::VORLIN_SUMS

namespace vorlin::internal {

using ThisWidth =
    std::conditional_t<kWideSums, WideSums,
                       std::conditional_t<sizeof(LinkWeight) == 8, LongWeights, NarrowSums>>;

std::unique_ptr<SearchTree> build_search_tree(ThisWidth, EdgeList edges, const std::string& name,
                                              int threads) {
  return std::make_unique<WidthTree>(build_tree(std::move(edges), name, threads));
}

std::unique_ptr<SearchTree> build_search_tree(ThisWidth, const EdgeColumns& edges, int threads) {
  BuiltTree tree;
  if (!relabel_preorder(edges, tree, threads)) return nullptr;
  return std::make_unique<WidthTree>(std::move(tree));
}

#if defined(VORLIN_LONG_WEIGHTS)
std::unique_ptr<SearchTree> build_search_tree(ShallowOrWide, EdgeList edges,
                                              const std::string& name, int threads,
                                              std::uint64_t heaviest) {
  BuiltTree tree = build_tree(std::move(edges), name, threads);
  // A path has at most twice the height's edges, each of at most `heaviest`
  // in magnitude: taken in 128 bits, as 2^31 edges of 2^63 pass 64. A
  // random tree of 10^7 vertices is a few dozen deep, so weights up to
  // about 2^55 keep 64-bit sums however many they add up to; a long path
  // of large weights does not.
  __extension__ typedef unsigned __int128 Bound;
  if (tree.height >= 0 &&
      Bound{2} * static_cast<Bound>(tree.height) * Bound{heaviest} < Bound{1} << 62) {
    return std::make_unique<WidthTree>(std::move(tree));
  }
  const FillVector<Link>& links = tree.links.links();
  return wide_search_tree(std::move(tree.id_of), links.data(), links.size(), tree.height);
}
#endif

#if defined(VORLIN_WIDE_SUMS)
std::unique_ptr<SearchTree> wide_search_tree(FillVector<VertexId> id_of, const void* links,
                                             std::size_t count, EdgeCount height) {
  // Both widths of 64-bit weights lay a link out as one type would.
  static_assert(sizeof(Link) == 16 && std::is_trivially_copyable_v<Link>,
                "a link of 64-bit weights is sixteen bytes, copied as they are");
  FillVector<Link> own(count);
  if (count != 0) std::memcpy(own.data(), links, count * sizeof(Link));
  BuiltTree tree;
  tree.links = PreorderLinks(std::move(own));
  tree.id_of = std::move(id_of);
  tree.height = height;
  return std::make_unique<WidthTree>(std::move(tree));
}
#endif

}  // namespace vorlin::internal

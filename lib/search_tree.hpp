// A tree built for the search in the narrowest width its weights allow
// (tree/sum_width.hpp), and its questions answered there: what the program
// and the public API hold, whichever width answers.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "lib/outcome.hpp"
#include "tree/edge_columns.hpp"
#include "tree/edge_list.hpp"
#include "tree/fill_vector.hpp"
#include "util/end_set.hpp"
#include "util/quantities.hpp"
#include "util/question.hpp"

namespace vorlin::internal {

class SearchTree {
 public:
  virtual ~SearchTree() = default;

  virtual VertexCount vertex_count() const = 0;
  // Whether its weights are kept in 64 bits and its paths added up in 128.
  virtual bool wide() const = 0;
  // As solve (lib/solve.hpp) answers them; one call at a time in the whole
  // process, as the search's state is global.
  virtual std::vector<Outcome> solve(std::span<const Question> questions, bool count, bool paths,
                                     int threads, const std::atomic<bool>* stop, const EndSet& ends,
                                     PairCount listed) const = 0;
  // The same listing no pairs.
  std::vector<Outcome> solve(std::span<const Question> questions, bool count, bool paths,
                             int threads, const std::atomic<bool>* stop, const EndSet& ends) const {
    return solve(questions, count, paths, threads, stop, ends, 0);
  }
  // The same with every vertex an end.
  std::vector<Outcome> solve(std::span<const Question> questions, bool count, bool paths,
                             int threads, const std::atomic<bool>* stop) const {
    return solve(questions, count, paths, threads, stop, EndSet{}, 0);
  }
};

// build_tree's checks and messages (tree/build_tree.hpp), then the tree in
// the narrowest width that holds it (tree/sum_width.hpp): 32-bit weights
// when every weight fits them (EdgeList::weights_fit_32 says so, or a look
// at each), 64-bit weights with 64-bit sums when no path can weigh 2^62 in
// magnitude (the weights' magnitudes add up to less, or twice the tree's
// height from vertex 1 times the largest magnitude is less), else 64-bit
// weights with 128-bit sums.
std::unique_ptr<SearchTree> build_search_tree(EdgeList edges, const std::string& name, int threads);

// The tree of `edges` (tree/edge_columns.hpp) read where they lie, its
// weights in 32 bits, every one of which must fit them: null when the edges
// are no tree, whose fault an EdgeList of them then names.
std::unique_ptr<SearchTree> build_narrow_tree(const EdgeColumns& edges, int threads);

// Each width's builder, defined by its copy of lib/width_tree.cpp.
struct NarrowSums {};
struct LongWeights {};
struct WideSums {};
std::unique_ptr<SearchTree> build_search_tree(NarrowSums, EdgeList edges, const std::string& name,
                                              int threads);
std::unique_ptr<SearchTree> build_search_tree(LongWeights, EdgeList edges, const std::string& name,
                                              int threads);
std::unique_ptr<SearchTree> build_search_tree(WideSums, EdgeList edges, const std::string& name,
                                              int threads);
std::unique_ptr<SearchTree> build_search_tree(NarrowSums, const EdgeColumns& edges, int threads);
std::unique_ptr<SearchTree> build_search_tree(LongWeights, const EdgeColumns& edges, int threads);
std::unique_ptr<SearchTree> build_search_tree(WideSums, const EdgeColumns& edges, int threads);

// Built with 64-bit weights, then searched in 64-bit sums when twice the
// tree's height times `heaviest`, the largest magnitude of a weight, is less
// than 2^62, else in 128-bit sums. Defined by the copy of 64-bit sums.
struct ShallowOrWide {};
std::unique_ptr<SearchTree> build_search_tree(ShallowOrWide, EdgeList edges,
                                              const std::string& name, int threads,
                                              std::uint64_t heaviest);

// The search of 128-bit sums over `count` links of 64-bit weights laid out
// as both widths of 64-bit weights lay them (tree/preorder_links.hpp), and
// the ids of their vertices. Defined by the copy of 128-bit sums.
std::unique_ptr<SearchTree> wide_search_tree(FillVector<VertexId> id_of, const void* links,
                                             std::size_t count, EdgeCount height);

}  // namespace vorlin::internal

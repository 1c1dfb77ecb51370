#include "search/state.hpp"

#include <algorithm>
#include <cassert>
#include <optional>

#include "search/path_table.hpp"
#include "search/record_codes.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"
#include "util/tuning.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

VertexCount n = 0;
RequiredSum NS = 0;
EdgeCount NL = 0;
std::vector<Question> question_list;
std::vector<std::uint32_t> by_length;
bool one_question = true;
EdgeCount direct_through = 0;
constinit thread_local Vertex ROOT = 0;

LinksView g;
FillVector<std::uint8_t> del;
FillVector<VertexCount> S;
Vertex sized_from = 0;
std::span<const VertexId> id_of;
std::span<const std::uint8_t> is_end;

constinit thread_local std::pair<VertexId, VertexId> ans{0, 0};
thread_local HaveTable<SmallestVertex> have;
thread_local HaveTable<VertexAndCount> have_counted;
thread_local std::vector<path_rec> nw;
thread_local std::vector<ShortRecord> nw_packed;
thread_local std::vector<LongRecord> nw_long_packed;
constinit thread_local PairCount pairs = 0;
thread_local SplitScratch scratch;
bool counting = false;
PairCount listed_most = 0;
int search_threads = 1;

namespace {

// The keys `have` holds for a question of `asked` edges: a record's path has
// 1 to NL - 1 edges, and no more than the tree's n - 1, so its sum lies
// between that many times the lightest and the heaviest weight. The box of
// a shorter question lies in that of a longer one. In 64 bits: NL - 1 of
// NL = -2^31 is not a 32-bit number, and the sums reach 2^62.
KeyBox record_keys(EdgeCount asked, PathSum lightest, PathSum heaviest) {
  static_assert(sizeof(EdgeCount) < sizeof(std::int64_t), "NL - 1 is taken in 64 bits");
  static_assert(sizeof(VertexCount) <= sizeof(EdgeCount), "n - 1 edges are an edge count");
  const std::int64_t longest = std::clamp(std::int64_t{asked} - 1, std::int64_t{0},
                                          std::max(std::int64_t{n} - 1, std::int64_t{0}));
  // Taken in 128 bits, and kept within the bound of every path's sum: with
  // 64-bit weights the product may pass 64 bits where no sum does.
  __extension__ typedef __int128 Product;
  static_assert(sizeof(LinkWeight) + sizeof(EdgeCount) <= sizeof(Product),
                "a weight times an edge count is exact");
  const Product low =
      std::max(std::min(Product{lightest}, Product{lightest} * longest), -Product{kMostPathSum});
  const Product high =
      std::min(std::max(Product{heaviest}, Product{heaviest} * longest), Product{kMostPathSum});
  return {static_cast<PathSum>(low), static_cast<PathSum>(high), static_cast<EdgeCount>(longest)};
}

// The box of `have`'s keys for the search `load` set up: that of the
// longest question whose box the direct array may take (direct_through),
// else of the longest of all, hashed.
KeyBox keys_box{0, -1, 0};
// The box of every key any question's table stores: that of the longest.
KeyBox all_keys_box{0, -1, 0};

// The lightest and the heaviest edge's weight, 0 for none (found by
// load_tree), as path sums: record_keys multiplies them by edge counts.
PathSum lightest = 0;
PathSum heaviest = 0;

// Chooses keys_box and direct_through. The tables of several threads
// together keep to the direct array's bound for one.
void choose_keys_box() {
  const std::uint64_t most_cells =
      PathTableOf<SmallestVertex>::direct_cells_limit(std::max<VertexCount>(n / search_threads, 1));
  direct_through = 0;
  const EdgeCount longest = by_length.empty() ? NL : question_list[by_length.back()].NL;
  keys_box = record_keys(longest, lightest, heaviest);
  all_keys_box = keys_box;
  for (std::size_t k = by_length.size(); k-- > 0;) {
    const EdgeCount asked = question_list[by_length[k]].NL;
    const KeyBox box = record_keys(asked, lightest, heaviest);
    const std::optional<std::uint64_t> cells = box.cells();
    if (cells && *cells != 0 && *cells <= most_cells) {
      keys_box = box;
      direct_through = asked;
      return;
    }
  }
}

// Which search `load` set up, and which one the calling thread is ready for.
std::uint64_t search_number = 0;
thread_local std::uint64_t ready_for = 0;

// The most edges of a path in the tree. A question longer than that has no
// answer, and would only make the walks and the key box as long as it. One
// pass up the numbering, children before their parents: each vertex's
// height (the most edges down from it) is final once its children are
// passed, and a path's two halves meet at its top. Two walks from ends
// (the vertex farthest from any one is an end of a longest path) kept the
// team waiting on one thread: 150 ms of 10^7 vertices' 100 questions.
// The heights are kept in S, each vertex's size put back once its own
// height is read: a vertex's first child met, its last, overwrites the
// size, and a leaf's height is 0. Precondition: S holds the sizes, as
// load_tree leaves them.
EdgeCount longest_path() {
  EdgeCount longest = 0;
  for (auto v = static_cast<Vertex>(n); v >= 2; --v) {
    const Link& l = g.link(v);
    const VertexCount size = g.subtree_size(v);
    const EdgeCount height = size == 1 ? 0 : S[v];
    S[v] = size;
    const EdgeCount up = height + 1;  // from the parent down through v
    VertexCount& at_parent = S[l.parent];
    if (l.end == g.link(l.parent).end) {  // the parent's last child
      at_parent = up;
      longest = std::max(longest, up);
    } else {
      longest = std::max(longest, at_parent + up);
      at_parent = std::max(at_parent, up);
    }
  }
  S[1] = g.subtree_size(1);
  return longest;
}

// by_length for `question_list`, answerable up to `longest` edges.
void sort_by_length(EdgeCount longest) {
  by_length.clear();
  for (std::size_t i = 0; i < question_list.size(); ++i) {
    if (question_list[i].NL >= 1 && question_list[i].NL <= longest) {
      by_length.push_back(static_cast<std::uint32_t>(i));
    }
  }
  std::stable_sort(by_length.begin(), by_length.end(), [](std::uint32_t a, std::uint32_t b) {
    return question_list[a].NL < question_list[b].NL;
  });
}

void load_tree(const BuiltTree& tree, int thread_count) {
  search_threads = std::max(thread_count, 1);
  assert(tree.vertex_count() >= 1 && tree.links.vertex_count() == tree.vertex_count());
  n = tree.vertex_count();
  g = tree.links;
  // The sizes of the tree hanging from 1 are where each subtree ends. Both
  // tables are written whole by the threads, which then touch their pages
  // first: one thread clearing them took most of the load.
  // The same pass finds the lightest and the heaviest edge (every vertex
  // but 1, the top, holds the weight of the edge above it): at 10^8
  // vertices one thread took a tenth of a second over the edges.
  const Link* const links = g.data();
  const auto vertices = static_cast<std::size_t>(n) + 1;
  del.resize(vertices);
  S.resize(vertices);
  S[0] = 0;
  del[0] = 0;
  S[1] = g.subtree_size(1);
  del[1] = 0;
  // Reduced as weights: a reduction of 128-bit sums would need atomics of
  // 16 bytes, which clang's OpenMP leaves to libatomic.
  LinkWeight low = n >= 2 ? links[2].weight : 0;
  LinkWeight high = low;
#pragma omp parallel for num_threads(search_threads) reduction(min    \
                                                               : low) \
    reduction(max                                                     \
              : high) if (vertices >= tuning.parallel_scan_vertices)
  for (std::size_t x = 2; x < vertices; ++x) {
    S[x] = g.subtree_size(static_cast<Vertex>(x));
    del[x] = 0;
    low = std::min(low, links[x].weight);
    high = std::max(high, links[x].weight);
  }
  lightest = low;
  heaviest = high;
  sized_from = 1;
  id_of = tree.id_of;
}

void start(bool count) {
  counting = count;
  choose_keys_box();
  ++search_number;
  prepare_thread();
}

}  // namespace

KeyBox question_keys(EdgeCount edges) {
  return record_keys(edges, lightest, heaviest);
}

void load(const BuiltTree& tree, RequiredSum required_sum, EdgeCount required_len, bool count,
          int thread_count, std::span<const std::uint8_t> ends) {
  load_tree(tree, thread_count);
  is_end = ends;
  NS = required_sum;
  NL = required_len;
  question_list.assign(1, Question{NS, NL});
  one_question = true;
  sort_by_length(n - 1);
  start(count);
}

void load(const BuiltTree& tree, std::span<const Question> asked, bool count, int thread_count,
          std::span<const std::uint8_t> ends) {
  if (asked.size() == 1) {
    load(tree, asked[0].NS, asked[0].NL, count, thread_count, ends);
    return;
  }
  load_tree(tree, thread_count);
  is_end = ends;
  NS = 0;
  NL = 0;
  question_list.assign(asked.begin(), asked.end());
  one_question = false;
  sort_by_length(question_list.empty() ? 0 : longest_path());
  start(count);
}

void ready_thread() {
  if (ready_for != search_number) prepare_thread();
}

void prepare_thread() {
  ready_for = search_number;
  ROOT = 0;
  ans = {0, 0};
  pairs = 0;
  nw.clear();
  nw_packed.clear();
  nw_long_packed.clear();
  scratch.reset();
  // Only the table in use is sized; the other keeps its few empty slots.
  // With several threads each has a table: together they keep to the
  // direct array's bound for one (choose_keys_box).
  have.clear();
  have_counted.clear();
  const VertexCount share = std::max<VertexCount>(n / search_threads, 1);
  if (counting) {
    have_counted.expect_keys(keys_box, share);
    have_counted.expect_hashed_keys(all_keys_box);
  } else {
    have.expect_keys(keys_box, share);
    have.expect_hashed_keys(all_keys_box);
  }
}

void offer(VertexId u, VertexId x) {
  assert(u != x && u > 0 && x > 0);
  keep_smaller_pair(ans, {std::min(u, x), std::max(u, x)});
}

}  // namespace vorlin::internal::VORLIN_SUMS

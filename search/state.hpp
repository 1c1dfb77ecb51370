// Everything one search works on: the tree tables, the targets, the `have`
// table and record buffer of the current centroid, the best pair `ans`, and
// the scratch state of the walks (scratch.hpp).
//
// The state is global and lives for the whole process, as the search is a
// single batch computation; `load` resets all of it, so tests may run one
// search after another. The tree, its sizes and removed flags are shared by
// every thread of a search, each thread touching only the components it
// splits; what a split works with besides (ROOT, `have`, `nw`, the scratch)
// and what it finds (`ans`, `pairs`) is the thread's own, and the threads'
// finds are combined once all are done.
//
// Vertices are dense indices 1..n (see tree.hpp); `ans`, `have` and
// `path_rec::vertex` hold the input's own ids, so that comparing pairs means
// comparing the ids the user sees.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "search/have_table.hpp"
#include "search/scratch.hpp"
#include "tree/fill_vector.hpp"
#include "tree/preorder_links.hpp"
#include "tree/sum_width.hpp"
#include "tree/tree.hpp"
#include "util/quantities.hpp"
#include "util/question.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

struct alignas(8) path_rec {
  VORLIN_PACKED_SUM PathSum sum;  // total weight from the centroid to `vertex`
  EdgeCount len;                  // edges from the centroid to `vertex`, at least 1
  VertexId vertex;                // input id
};
static_assert(sizeof(path_rec) == sizeof(PathSum) + 8, "a record pads nothing");
// The walks add up to n - 1 weights into a sum, exact within kMostPathSum
// (tree/sum_width.hpp), which the width chosen for the tree assures.

extern VertexCount n;   // number of vertices
extern RequiredSum NS;  // required weight sum of the one question (0 when many are asked)
extern EdgeCount NL;    // required edge count of the one question (0 when many are asked)
// Every question of the search, in the order asked: {NS, NL} alone when one
// is. The decomposition is one for all of them; each centroid's records are
// matched and merged once a question.
extern std::vector<Question> question_list;
// The places in `question_list` of those that may have an answer (1 <= NL, and no
// longer than the tree's longest path when many are asked), by NL and then
// place: those that can be answered in a component of `size` vertices are
// the first live_questions(size).
extern std::vector<std::uint32_t> by_length;
// Whether one question is asked: the walks then pair the centroid with the
// vertices NS and NL away as they meet them, and go no deeper.
extern bool one_question;
// The longest NL whose keys the tables address directly (path_table.hpp),
// 0 for none: the questions up to it use the direct array, longer ones the
// hashed slots, in the same table.
extern EdgeCount direct_through;
// Start vertex of the component being split: S[ROOT] is its size.
extern constinit thread_local Vertex ROOT;

// The tree, in pre-order from vertex 1: the caller's, read in place (load).
extern LinksView g;
extern FillVector<std::uint8_t> del;  // 1 once a vertex was a centroid
// Subtree sizes: those of the tree hanging from vertex 1 at first, then set
// by make_size and kept up to date by split as it removes centroids.
extern FillVector<VertexCount> S;
// The vertex from which S holds the sizes of its whole component, as the
// tree came with them (0 once a search has changed S), so that get need not
// walk it again.
extern Vertex sized_from;
extern std::span<const VertexId> id_of;  // dense index -> input id, the caller's
// is_end[v] != 0 when dense vertex v may end a pair's path (the caller's,
// tree/end_flags.hpp); empty when every vertex may, the walks' usual way.
extern std::span<const std::uint8_t> is_end;

// Best pair so far, (0, 0) for none.
extern constinit thread_local std::pair<VertexId, VertexId> ans;
// Per path key (sum, len): the smallest vertex, in the subtrees of the
// current centroid merged so far, whose path to the centroid has that key.
extern thread_local HaveTable<SmallestVertex> have;
// The same with the number of such vertices, in place of `have` when the
// qualifying pairs are counted too.
extern thread_local HaveTable<VertexAndCount> have_counted;
// The records of the subtree being collected: (sum, len, vertex) per vertex.
extern thread_local std::vector<path_rec> nw;
extern constinit thread_local PairCount pairs;  // qualifying pairs counted so far, when counting
extern thread_local SplitScratch scratch;
extern bool counting;  // whether the search counts the qualifying pairs
// How many of the smallest qualifying pairs each question lists (listed_pairs.hpp);
// 0 when only the best is looked for, the search's usual way.
extern PairCount listed_most;
extern int search_threads;  // threads the search may use; 1 runs it on the calling thread alone

// The calling thread's table for the question asked: `have` for the best
// pair alone, `have_counted` when the pairs are counted too. The
// decomposition is one, whichever table it fills.
template <class Value>
HaveTable<Value>& have_table();

template <>
inline HaveTable<SmallestVertex>& have_table() {
  return have;
}

template <>
inline HaveTable<VertexAndCount>& have_table() {
  return have_counted;
}

// Pairs listed for --pairs (listed_pairs.hpp), held apart once there is a
// list: a pointer's room where there is none, as threads keep a find for
// each question (300,000 questions on 15 threads: a list itself in each
// took 113 -> 247 MB).
class PairList {
 public:
  using Pairs = std::vector<std::pair<VertexId, VertexId>>;
  PairList() = default;
  PairList(const PairList& other)
      : pairs_(other.pairs_ ? std::make_unique<Pairs>(*other.pairs_) : nullptr) {}
  PairList(PairList&&) noexcept = default;
  PairList& operator=(const PairList& other) {
    if (this != &other) *this = PairList(other);
    return *this;
  }
  PairList& operator=(PairList&&) noexcept = default;
  ~PairList() = default;

  Pairs& pairs() {
    if (!pairs_) pairs_ = std::make_unique<Pairs>();
    return *pairs_;
  }
  const Pairs& pairs() const {
    static const Pairs none;
    return pairs_ ? *pairs_ : none;
  }

 private:
  std::unique_ptr<Pairs> pairs_;
};

// What a task, a run or a part of the search found for one question: its
// best pair and the pairs it counted; with listed_most, the smallest pairs
// found, at most that many.
struct FoundPairs {
  std::pair<VertexId, VertexId> best{0, 0};
  PairCount counted = 0;
  PairList listed = {};
};

// How many FoundPairs a split, and each thread of a team, keeps: one for
// each question that some component may answer, in by_length's order, and
// never none. The questions no component can answer (NL < 1, or longer than
// every path) take no room on any thread: a million of them, on 256
// threads, had every thread hold a million finds.
inline std::size_t found_slots() {
  return by_length.empty() ? 1 : by_length.size();
}

// The box that holds every key a table stores for a question of NL =
// `edges`, for the search `load` set up.
KeyBox question_keys(EdgeCount edges);

// How many of by_length's questions a component of `size` vertices can
// answer: no path in it is longer than size - 1 edges.
inline std::size_t live_questions(VertexCount size) {
  std::size_t lo = 0;
  std::size_t hi = by_length.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (question_list[by_length[mid]].NL <= size - 1) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// Replaces the whole state with a fresh one for `tree` and the two targets,
// and says whether to count the qualifying pairs as well, and on how many
// threads to search. Reads the tree's links and ids in place, never changing
// them, so `tree` must outlive the search and every read of `g` and `id_of`
// after it; the sizes and removed flags, which the search changes, are made
// afresh, O(n). Only pairs of two vertices that `ends` flags qualify, when
// it is given (read in place too, a flag a dense vertex). Precondition
// (checked in debug builds): the tree has a vertex, and its links cover
// every vertex.
void load(const BuiltTree& tree, RequiredSum required_sum, EdgeCount required_len,
          bool count = false, int thread_count = 1, std::span<const std::uint8_t> ends = {});
void load(BuiltTree&&, RequiredSum, EdgeCount, bool = false, int = 1,
          std::span<const std::uint8_t> = {}) = delete;

// The same for every question of `asked` at once (one of them is the call
// above). Questions with NL < 1 are left unanswered, (0, 0) and no pairs:
// the caller settles NL = 0.
void load(const BuiltTree& tree, std::span<const Question> asked, bool count = false,
          int thread_count = 1, std::span<const std::uint8_t> ends = {});
void load(BuiltTree&&, std::span<const Question>, bool = false, int = 1,
          std::span<const std::uint8_t> = {}) = delete;

// Readies the calling thread's own part of the state (ROOT, `ans`, `pairs`,
// the tables, `nw`, the scratch) for the search `load` set up.
void prepare_thread();

// prepare_thread, unless the calling thread is ready for this search.
void ready_thread();

// The one rule for the best pair: `best` becomes `pair` if `pair` is
// smaller; (0, 0) is no pair, and any pair is smaller. Precondition: `pair`
// is a pair, smaller id first.
inline void keep_smaller_pair(std::pair<VertexId, VertexId>& best,
                              std::pair<VertexId, VertexId> pair) {
  if (best.first == 0 || pair < best) best = pair;
}

// Lets `ans` become the pair of input ids u and x if that pair is smaller.
// Precondition (checked in debug builds): u != x, both ids at least 1.
void offer(VertexId u, VertexId x);

// Decomposes the component of unremoved vertices that holds dense vertex
// `entry`, leaving in `ans` the smaller of its previous value and the
// component's best qualifying pair, and adding the component's qualifying
// pairs to `pairs` when counting. On return the component is removed and
// `have`, `nw` empty. Precondition (checked in debug builds): `load` set up
// the search, and `entry` is a vertex not removed.
void get(Vertex entry);

// get for every question `load` was given: what the component holds for
// each, in the order asked. Precondition as get's.
std::vector<FoundPairs> get_all(Vertex entry);

}  // namespace vorlin::internal::VORLIN_SUMS

#include "tree/level_walk.hpp"

#include <omp.h>

#include <algorithm>

#include "tree/sum_width.hpp"
#include "util/team.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {
namespace {

// How many vertices ahead of the one being expanded the walk asks for their
// lists.
constexpr std::size_t kAhead = 8;

// Pieces of a wide level for each thread, taken as the threads come free:
// one held up on a busy machine leaves its share to the others rather than
// keeping the level's barrier waiting.
constexpr std::size_t kPiecesPerThread = 4;

// Cuts [lo, hi) of a level into `runs` stretches, none of which splits the
// children of one parent: each run then sums into, or numbers from, parents
// no other run touches. A cut moves up to the next change of parent, and
// never below the cut before it, so a star's single run costs one scan.
std::vector<std::size_t> sibling_cuts(const FillVector<Vertex>& above, std::size_t lo,
                                      std::size_t hi, int runs) {
  std::vector<std::size_t> cut(static_cast<std::size_t>(runs) + 1, hi);
  cut[0] = lo;
  const std::size_t width = hi - lo;
  for (std::size_t t = 1; t < cut.size() - 1; ++t) {
    std::size_t at =
        std::max(lo + share_of(width, t, static_cast<std::size_t>(runs)).first, cut[t - 1]);
    while (at > lo && at < hi && above[at] == above[at - 1]) ++at;
    cut[t] = at;
  }
  return cut;
}

// kWeights: whether the walk keeps the weight of each place's edge up.
template <bool kWeights>
class Expander {
 public:
  Expander(std::size_t count, std::span<const std::uint32_t> begin,
           const FillVector<Adjacency>& lists, LevelWalk& walk)
      : count_(count),
        begin_(begin),
        lists_(lists),
        order_(walk.order),
        above_(walk.above),
        weight_(walk.weight) {}

  // The walk as one thread takes it, over the places [lo, hi).
  bool one_by_one(std::size_t lo, std::size_t hi, std::size_t& reached) {
    for (std::size_t at = lo; at < hi; ++at) {
      if (!expand(at, reached)) return false;
    }
    return true;
  }

  // The same from `lo`, the first place of a level, on through the levels
  // after it, until the walk ends or a level of at least `wide` vertices
  // begins; `lo` is then where it stopped. One loop for all the levels of a
  // path rather than one a level.
  bool narrow_levels(std::size_t& lo, std::size_t& reached, std::size_t wide) {
    std::size_t level_end = reached;
    for (std::size_t at = lo; at < reached; ++at) {
      if (at == level_end) {
        if (reached - at >= wide) {
          lo = at;
          return true;
        }
        level_end = reached;
      }
      if (!expand(at, reached)) return false;
    }
    lo = reached;
    return true;
  }

  // The same walk over a whole level [lo, hi), below the start's, on
  // `threads` threads, in pieces: a thread counts the children of a piece of
  // the level, the sums give each piece where its children go, and a thread
  // writes them there in the order one thread would. The counting keeps each vertex's slice, so
  // that the writing reads it in order rather than at random once more.
  // Every vertex below the start has the edge to its parent in its list, so
  // its children are one less than its entries; a level with more children
  // than vertices are left fails here, as the one-by-one walk would fail on
  // its way through it.
  bool all_at_once(std::size_t lo, std::size_t hi, std::size_t& reached, int threads) {
    const std::size_t pieces = kPiecesPerThread * static_cast<std::size_t>(threads);
    const auto piece_count = static_cast<std::int64_t>(pieces);
    std::vector<std::size_t> first(pieces + 1, 0);
    if (slices_.size() < hi - lo) {
      // The last level's slices are spent: freed first, and not copied.
      FillVector<Slice>().swap(slices_);
      slices_.resize(hi - lo);
    }
    // The places [first, last) of piece p.
    const auto piece = [&](std::int64_t p) {
      const Share share = share_of(hi - lo, static_cast<std::size_t>(p), pieces);
      return Share{lo + share.first, lo + share.last};
    };
    std::size_t total = 0;
    bool fits = true;
#pragma omp parallel num_threads(threads)
    {
#pragma omp for schedule(dynamic, 1)
      for (std::int64_t p = 0; p < piece_count; ++p) {
        const auto [a, b] = piece(p);
        std::size_t children = 0;
        for (std::size_t at = a; at < b; ++at) {
          if (at + kAhead < b) __builtin_prefetch(&begin_[order_[at + kAhead]]);
          const Vertex u = order_[at];
          const Slice slice{begin_[u], begin_[u + 1]};
          slices_[at - lo] = slice;
          children += slice.end - slice.first - 1;
        }
        first[static_cast<std::size_t>(p) + 1] = children;
      }  // the loop's barrier: every piece is counted
#pragma omp single
      {
        running_sums(first.data(), pieces);
        total = first[pieces];
        fits = total <= count_ - reached;
      }
      if (fits) {
#pragma omp for schedule(dynamic, 1)
        for (std::int64_t p = 0; p < piece_count; ++p) {
          const auto [a, b] = piece(p);
          std::size_t to = reached + first[static_cast<std::size_t>(p)];
          for (std::size_t at = a; at < b; ++at) {
            if (at + kAhead < b) {
              __builtin_prefetch(lists_.data() + slices_[at + kAhead - lo].first);
            }
            const Slice slice = slices_[at - lo];
            append_children(at, slice.first, slice.end, order_[above_[at]], to);
          }
        }
      }
    }
    if (!fits) return false;
    reached += total;
    return true;
  }

 private:
  // Appends the children of the vertex at `at`. No vertex is marked as
  // reached: a walk that never turns back along the edge it came by ends
  // exactly when the part of the graph it is in has no cycle, a pair of
  // edges given twice included, and it then meets each vertex of that part
  // once. So the lists form a tree when the walk meets `count` vertices, and
  // do not when it meets fewer or would meet more. (Marks would cost a cache
  // miss per vertex.)
  [[gnu::always_inline]] bool expand(std::size_t at, std::size_t& reached) {
    if (at + 2 * kAhead < reached) __builtin_prefetch(&begin_[order_[at + 2 * kAhead]]);
    if (at + kAhead < reached) __builtin_prefetch(&lists_[begin_[order_[at + kAhead]]]);
    const Vertex u = order_[at];
    // The edge back to the parent is skipped once; a second edge to it is
    // a way back the walk takes, as it would take any cycle.
    Vertex parent = at == 0 ? 0 : order_[above_[at]];
    const std::uint32_t end = begin_[u + 1];
    if (end - begin_[u] > count_ - reached + (parent != 0)) return false;  // more than there are
    append_children(at, begin_[u], end, parent, reached);
    return true;
  }

  // Appends, from place `to` on, the neighbours of the vertex at `at`,
  // entries [first, end) of the lists, but for `parent` once, whose entry
  // holds the weight of the edge up.
  [[gnu::always_inline]] void append_children(std::size_t at, std::uint32_t first,
                                              std::uint32_t end, Vertex parent, std::size_t& to) {
    for (std::uint32_t i = first; i < end; ++i) {
      const Vertex v = lists_[i].neighbour;
      if (v == parent) {
        if constexpr (kWeights) weight_[at] = lists_[i].weight;
        parent = 0;
        continue;
      }
      above_[to] = static_cast<Vertex>(at);
      order_[to++] = v;
    }
  }

  struct Slice {
    std::uint32_t first, end;  // of a vertex's entries in the lists
  };

  std::size_t count_;
  std::span<const std::uint32_t> begin_;
  const FillVector<Adjacency>& lists_;
  FillVector<Vertex>& order_;
  FillVector<Vertex>& above_;
  FillVector<LinkWeight>& weight_;
  FillVector<Slice> slices_;  // of the vertices of the level being expanded, in order
};

template <bool kWeights>
bool walk_with(std::size_t count, std::span<const std::uint32_t> begin,
               const FillVector<Adjacency>& lists, int threads, std::size_t wide, LevelWalk& walk) {
  Expander<kWeights> expand(count, begin, lists, walk);
  std::size_t reached = 1;
  std::size_t lo = 0;
  while (lo < reached) {
    const std::size_t hi = reached;
    if (lo == 0 || hi - lo < wide) {
      if (!expand.narrow_levels(lo, reached, wide)) return false;
      continue;
    }
    walk.wide_levels.emplace_back(lo, hi);
    const bool done = threads > 1 ? expand.all_at_once(lo, hi, reached, threads)
                                  : expand.one_by_one(lo, hi, reached);
    if (!done) return false;
    lo = hi;
  }
  return reached == count;
}

}  // namespace

bool walk_levels(Vertex start, std::size_t count, std::span<const std::uint32_t> begin,
                 const FillVector<Adjacency>& lists, int threads, std::size_t wide, bool weights,
                 LevelWalk& walk) {
  // Places past the end of the walk are never read.
  walk.order.resize(count);
  walk.above.resize(count);
  walk.weight.resize(weights ? count : 0);
  walk.wide_levels.clear();
  walk.order[0] = start;
  walk.above[0] = 0;
  if (weights) walk.weight[0] = 0;
  return weights ? walk_with<true>(count, begin, lists, threads, wide, walk)
                 : walk_with<false>(count, begin, lists, threads, wide, walk);
}

std::vector<VertexCount> subtree_sizes(const LevelWalk& walk, int threads) {
  const FillVector<Vertex>& above = walk.above;
  std::vector<VertexCount> size(walk.order.size(), 1);
  // Leaves first: each place adds its size to its parent's once its own
  // children have added theirs, which the order from its end guarantees.
  const auto add_up = [&](std::size_t lo, std::size_t hi) {
    for (std::size_t at = hi; at-- > lo;) size[above[at]] += size[at];
  };
  std::size_t done_from = size.size();  // places at and past it have added theirs
  for (auto level = walk.wide_levels.rbegin(); level != walk.wide_levels.rend(); ++level) {
    const auto [lo, hi] = *level;
    add_up(hi, done_from);
    if (threads > 1) {
      const int pieces = static_cast<int>(kPiecesPerThread) * threads;
      const std::vector<std::size_t> cut = sibling_cuts(above, lo, hi, pieces);
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
      for (int p = 0; p < pieces; ++p) add_up(cut[p], cut[p + 1]);
    } else {
      add_up(lo, hi);
    }
    done_from = lo;
  }
  add_up(1, done_from);  // the start (place 0) has no parent
  return size;
}

void number_preorder(LevelWalk& walk, const std::vector<VertexCount>& size, int threads,
                     FillVector<Vertex>* parent_number) {
  // Siblings are neighbours in the order, and parents come before their
  // children: the number of a place follows from its parent's and from the
  // sizes of the siblings before it.
  FillVector<Vertex>& number = walk.above;  // each parent is read just before it is
                                            // overwritten
  const auto number_run = [&](std::size_t lo, std::size_t hi) {
    Vertex parent = -1;
    Vertex parent_no = 0;
    // Wide: past a parent's last child it is one past the parent's subtree,
    // n + 1 for the start's, which 2^31 - 1 vertices put past a Vertex.
    std::int64_t next = 0;
    for (std::size_t at = lo; at < hi; ++at) {
      if (number[at] != parent) {
        parent = number[at];
        parent_no = number[parent];
        next = std::int64_t{parent_no} + 1;
      }
      if (parent_number != nullptr) (*parent_number)[at] = parent_no;
      number[at] = static_cast<Vertex>(next);
      next += size[at];
    }
  };
  if (number.empty()) return;
  number[0] = 1;  // the start: it has no parent to read
  if (parent_number != nullptr) (*parent_number)[0] = 0;
  std::size_t done_to = 1;  // places before it are numbered
  for (const auto& [lo, hi] : walk.wide_levels) {
    number_run(done_to, lo);
    if (threads > 1) {
      // Cut before any thread overwrites the parents the cuts are found by.
      const int pieces = static_cast<int>(kPiecesPerThread) * threads;
      const std::vector<std::size_t> cut = sibling_cuts(number, lo, hi, pieces);
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
      for (int p = 0; p < pieces; ++p) number_run(cut[p], cut[p + 1]);
    } else {
      number_run(lo, hi);
    }
    done_to = hi;
  }
  number_run(done_to, number.size());
}

}  // namespace vorlin::internal::VORLIN_SUMS

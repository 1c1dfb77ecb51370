#include "tree/relabel.hpp"

#include <omp.h>

#include <algorithm>
#include <vector>

#include "tree/adjacency.hpp"
#include "tree/level_walk.hpp"
#include "tree/preorder_sizes.hpp"
#include "tree/sort_by_end.hpp"
#include "util/whole_pages.hpp"
#include "util/team.hpp"
#include "util/tuning.hpp"

namespace vorlin {
namespace {

// How far ahead the passes below ask for the slots they will read or write
// at random: each slot is a cache miss of its own.
constexpr std::size_t kAhead = 16;

// The tables of the new vertices that the walk gives: their input ids,
// their subtree sizes when `size` is given, and, when `label` is, each old
// vertex's new number, in one pass (their slots are cache misses at random,
// fetched together). `order` and `number` are the walk's `count` places and
// their new numbers; `size` is freed once spent.
void number_tables(EdgeList& list, Tree& tree, std::size_t count,
                   const FillVector<std::int32_t>& order, const FillVector<std::int32_t>& number,
                   std::vector<std::int32_t>* size, int threads, bool parallel,
                   std::int32_t* label) {
  if (size != nullptr) tree.sizes.assign(count + 1, 0);
  std::vector<std::int32_t> id_of(count + 1, 0);
  // Each lookup of an id is a cache miss; ids that are indices need none.
  const std::int32_t* const input_id = list.ids_are_indices ? nullptr : list.id_of.data();
#pragma omp parallel for num_threads(threads) if (parallel) schedule(static)
  for (std::size_t at = 0; at < count; ++at) {
    if (at + kAhead < count) {
      if (label != nullptr) __builtin_prefetch(&label[order[at + kAhead]], 1);
      if (size != nullptr) __builtin_prefetch(&tree.sizes[number[at + kAhead]], 1);
      __builtin_prefetch(&id_of[number[at + kAhead]], 1);
      if (input_id != nullptr) __builtin_prefetch(input_id + order[at + kAhead]);
    }
    const std::int32_t u = order[at];
    const std::int32_t x = number[at];
    if (label != nullptr) label[u] = x;
    if (size != nullptr) tree.sizes[x] = (*size)[at];
    id_of[x] = input_id == nullptr ? u : input_id[u];
  }
  tree.id_of = std::move(id_of);
  std::vector<std::int32_t>().swap(list.id_of);
  if (size != nullptr) std::vector<std::int32_t>().swap(*size);
}

// Turns each entry into the sum of those before it, on `threads` threads
// when `parallel`: each sums a run of its own, the runs' sums give where
// each run starts, and each then rewrites its run. The sums are exact, so
// the result is the one thread's. The total must fit 32 bits.
void sums_before(std::vector<std::uint32_t>& values, int threads, bool parallel) {
  std::vector<std::uint32_t> run_start(static_cast<std::size_t>(threads) + 1, 0);
#pragma omp parallel num_threads(threads) if (parallel)
  {
    const auto t = static_cast<std::size_t>(omp_get_thread_num());
    const auto team = static_cast<std::size_t>(omp_get_num_threads());
    const auto [a, b] = share_of(values.size(), t, team);
    std::uint32_t sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += values[i];
    run_start[t + 1] = sum;
    once_all_arrive([&] { running_sums(run_start.data(), team); });
    sum = run_start[t];
    for (std::size_t i = a; i < b; ++i) {
      const std::uint32_t value = values[i];
      values[i] = sum;
      sum += value;
    }
  }
}

// The renumbering of small trees, and of trees up to a few million vertices
// on one thread: the walk follows bare neighbours, half the bytes of
// adjacency entries, and the final lists are a second sort of the renamed
// edges, its tables in cache. The walk and the numbers are those of
// by_copied_lists.
bool by_two_sorts(EdgeList& list, Tree& tree, int threads) {
  const std::int32_t n = list.vertex_count();
  const auto count = static_cast<std::size_t>(n);
  LevelWalk walk;
  {
    std::vector<std::uint32_t> begin;
    FillVector<std::int32_t> neighbours;
    sort_by_end(
        n, list.edges, begin, neighbours, [](std::int32_t v, std::int32_t) { return v; }, threads);
    if (!walk_levels(list.search_start, count, begin, neighbours, threads, tuning.wide_level,
                     walk)) {
      return false;
    }
  }  // freed before the next tables are made, which then reuse the memory
  list.lines = LineSteps{};  // a tree now: no fault is left to place
  std::vector<std::int32_t> size = subtree_sizes(walk, threads);
  number_preorder(walk, size, threads);
  const FillVector<std::int32_t>& order = walk.order;
  const FillVector<std::int32_t>& number = walk.above;
  const bool parallel = threads > 1 && count >= tuning.parallel_vertices;
  FillVector<std::int32_t> label(count + 1);  // every slot but vertex 0's is written
  label[0] = 0;
  number_tables(list, tree, count, order, number, &size, threads, parallel, label.data());
  walk = LevelWalk{};
  std::vector<Edge>& edges = list.edges;
#pragma omp parallel for num_threads(threads) if (parallel) schedule(static)
  for (std::size_t i = 0; i < edges.size(); ++i) {
    edges[i].u = label[edges[i].u];
    edges[i].v = label[edges[i].v];
  }
  FillVector<std::int32_t>().swap(label);
  tree.lists.build(n, list.edges, threads);
  std::vector<Edge>().swap(list.edges);
  tree.search_start = 1;
  return true;
}

// The renamed lists copied in the order of their new vertices: new vertex x's
// list was at source[x] and has new_begin[x] entries, which become where it
// starts. Each thread copies a run of the new entries, whole lists or
// pieces of them. Each reads its run of `source` from one end to the other
// while it fills its run of the new lists the same way, and hands back the
// pages of `source` it has read as it goes: the new lists then take the
// room, not beside it, at the run's peak (bench/HISTORY.md, "The sort and
// the tables, second scaling round").
FillVector<Adjacency> in_new_order(const FillVector<Adjacency>& lists,
                                   const FillVector<std::uint32_t>& source,
                                   std::vector<std::uint32_t>& new_begin, int threads,
                                   bool parallel) {
  sums_before(new_begin, threads, parallel);
  FillVector<Adjacency> entries(lists.size());
#pragma omp parallel num_threads(threads) if (parallel)
  {
    const Share share = my_share(entries.size());
    std::size_t at = share.first;
    const std::size_t end = share.last;
    // The vertex whose slice holds `at`: the last one starting at or before it.
    auto x = static_cast<std::size_t>(
        std::upper_bound(new_begin.begin(), new_begin.end(), static_cast<std::uint32_t>(at)) -
        new_begin.begin() - 1);
    // The run's first vertex may be the last of the thread before: pages are
    // handed back from past it, and only up to the vertex being read.
    std::size_t released = x + 1;
    for (; at < end; ++x) {
      if (x + kAhead < source.size()) __builtin_prefetch(lists.data() + source[x + kAhead]);
      const std::size_t stop = std::min<std::size_t>(new_begin[x + 1], end);
      const auto from = lists.begin() + source[x] + (at - new_begin[x]);
      std::copy(from, from + (stop - at), entries.begin() + at);
      at = stop;
      if (x > released && x - released >= tuning.release_every) {
        release_pages(source.data() + released, source.data() + x);
        released = x;
      }
    }
  }
  return entries;
}

bool by_copied_lists(EdgeList& list, Tree& tree, int threads) {
  const std::int32_t n = list.vertex_count();
  const auto count = static_cast<std::size_t>(n);
  // The lists the walk follows carry the weights too: the final lists are
  // these, renamed and put in the new order of their vertices, which takes
  // one pass over them instead of a second sort of the edges.
  FillVector<std::uint32_t> begin;
  FillVector<Adjacency> lists;
  sort_by_end(
      n, list.edges, begin, lists,
      [](std::int32_t v, std::int32_t w) {
        return Adjacency{v, w};
      },
      threads);
  // A depth-first walk would follow one cache miss after another. Breadth
  // first, the vertices to expand are known ahead and their lists can be
  // fetched early; each vertex's children then lie together in the order, in
  // list order, and the pre-order numbers follow from the subtree sizes, in
  // passes that read the order from one end to the other.
  LevelWalk walk;
  if (!walk_levels(list.search_start, count, begin, lists, threads, tuning.wide_level, walk)) {
    return false;
  }
  // A tree now: the lists hold every edge, and no fault is left to place.
  std::vector<Edge>().swap(list.edges);
  list.lines = LineSteps{};
  // A large tree's sizes are read off the new lists at the end: kept from
  // the walk, they would be one more table beside both lists while those
  // are gathered. A smaller tree keeps them from the walk: its tables are
  // the heap's, whose room the search's take next, and the sizes made at
  // the end left less of it to a 10^7 path's search. [sizes from the lists]
  const bool sizes_from_lists = count >= tuning.sizes_from_lists;
  std::vector<std::int32_t> size = subtree_sizes(walk, threads);
  number_preorder(walk, size, threads);
  if (sizes_from_lists) std::vector<std::int32_t>().swap(size);
  const FillVector<std::int32_t>& order = walk.order;
  const FillVector<std::int32_t>& number = walk.above;

  // Every place, every new vertex and every entry writes slots of its own:
  // the passes below split over threads as they are. Tables are freed as
  // soon as they are spent, for the room of the next ones.
  const bool parallel = threads > 1 && count >= tuning.parallel_vertices;
  // Two passes write the tables of the new vertices, each a few of them:
  // one pass for all of them was slower, on one thread and on 15, its
  // misses more than the processor keeps in flight. Every slot but the
  // unused vertex 0's is written.
  FillVector<std::int32_t> label(count + 1);
  FillVector<std::uint32_t> source(count + 1);  // where each new vertex's list was
  label[0] = 0;
  source[0] = 0;
  std::vector<std::uint32_t> new_begin(count + 2, 0);  // its length, until summed
#pragma omp parallel for num_threads(threads) if (parallel) schedule(static)
  for (std::size_t at = 0; at < count; ++at) {
    if (at + kAhead < count) {
      __builtin_prefetch(&begin[order[at + kAhead]]);
      __builtin_prefetch(&label[order[at + kAhead]], 1);
      __builtin_prefetch(&source[number[at + kAhead]], 1);
      __builtin_prefetch(&new_begin[number[at + kAhead]], 1);
    }
    const std::int32_t u = order[at];
    const std::int32_t x = number[at];
    label[u] = x;
    source[x] = begin[u];
    new_begin[x] = begin[u + 1] - begin[u];
  }
  FillVector<std::uint32_t>().swap(begin);
  // Each thread renames a run of entries, and looks ahead only within it:
  // past its end, the next thread is renaming them.
#pragma omp parallel num_threads(threads) if (parallel)
  {
    const auto [first, end] = my_share(lists.size());
    for (std::size_t i = first; i < end; ++i) {
      if (i + kAhead < end) __builtin_prefetch(&label[lists[i + kAhead].neighbour]);
      lists[i].neighbour = label[lists[i].neighbour];
    }
  }
  FillVector<std::int32_t>().swap(label);

  number_tables(list, tree, count, order, number, sizes_from_lists ? nullptr : &size, threads,
                parallel, nullptr);
  walk = LevelWalk{};

  FillVector<Adjacency> entries = in_new_order(lists, source, new_begin, threads, parallel);
  FillVector<Adjacency>().swap(lists);
  tree.lists.adopt(std::move(new_begin), std::move(entries));
  if (sizes_from_lists) tree.sizes = preorder_sizes(tree.lists, count, threads, parallel);
  tree.search_start = 1;
  return true;
}

}  // namespace

bool relabel_preorder(EdgeList& list, Tree& tree, int threads) {
  const auto count = static_cast<std::size_t>(list.vertex_count());
  // A smaller tree is renumbered on the calling thread alone: waking a team
  // for a star's one wide level costs more than the level.
  if (count < tuning.parallel_vertices) threads = 1;
  return count < (threads > 1 ? tuning.copied_lists : tuning.copied_lists_alone)
             ? by_two_sorts(list, tree, threads)
             : by_copied_lists(list, tree, threads);
}

}  // namespace vorlin

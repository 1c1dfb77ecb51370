#include "search/range_split.hpp"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include "search/decompose.hpp"
#include "search/listed_pairs.hpp"
#include "search/range_listing.hpp"
#include "search/range_pairs.hpp"
#include "search/split_state.hpp"
#include "search/stop_request.hpp"
#include "search/walk.hpp"
#include "util/tuning.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {
namespace {

constexpr VertexId kMostVertexId = std::numeric_limits<VertexId>::max();

// What a split task works with and what it found, question by question.
struct RangeWorker {
  RangeScratch scratch;
  std::vector<WalkFrame> walk_stack;
  std::vector<Vertex> way_down;
  std::vector<FoundPairs> found;
  RangeListingScratch listing;
};

// The search under way: its questions, and its workers, each held by one
// task at a time. A task is not a thread's: one waiting for the tasks of
// its counting sweeps may meanwhile run another split on its thread, which
// then takes a worker of its own.
struct RangeSearch {
  std::span<const RangeAsked> asked;
  bool count = false;
  EdgeCount shortest = 1;  // the least len_lo: a smaller component holds no pair
  EdgeCount longest = 1;   // the most len_hi: no walk goes deeper
  int threads = 1;
  // With --pairs, each question's bar (range_listing.hpp), shared by the
  // tasks; none otherwise.
  std::unique_ptr<std::atomic<std::uint64_t>[]> bars;
  std::mutex lock;
  std::vector<std::unique_ptr<RangeWorker>> workers;
  std::vector<RangeWorker*> idle;
  // The pieces handed to tasks, each task taking one: a task carries no data
  // of its own, as the thread sanitizer cannot follow the runtime's reuse of
  // a finished task's (bench/HISTORY.md, "Scheduler: OpenMP tasks or oneTBB").
  std::vector<Vertex> handed;

  RangeWorker& take() {
    const std::lock_guard<std::mutex> held(lock);
    if (idle.empty()) {
      workers.push_back(std::make_unique<RangeWorker>());
      workers.back()->found.assign(asked.size(), FoundPairs{});
      return *workers.back();
    }
    RangeWorker* const worker = idle.back();
    idle.pop_back();
    return *worker;
  }

  void give_back(RangeWorker& worker) {
    const std::lock_guard<std::mutex> held(lock);
    idle.push_back(&worker);
  }
  void hand(Vertex piece) {
    const std::lock_guard<std::mutex> held(lock);
    handed.push_back(piece);
  }
  Vertex take_handed() {
    const std::lock_guard<std::mutex> held(lock);
    const Vertex piece = handed.back();
    handed.pop_back();
    return piece;
  }
};
RangeSearch search;

// Collects the records of centroid c of a component of `size` vertices
// into scratch.records; returns the number of subtrees and sets `deepest`.
std::int32_t collect(RangeWorker& worker, Vertex c, VertexCount size, EdgeCount& deepest) {
  std::vector<RangeRecord>& records = worker.scratch.records;
  records.clear();
  records.reserve(static_cast<std::size_t>(size));
  const bool every = is_end.empty();
  const auto is_an_end = [every](Vertex v) {
    return every || is_end[static_cast<std::size_t>(v)] != 0;
  };
  if (is_an_end(c)) records.push_back({0, 0, id_of[c], 0});
  const EdgeCount limit = std::min(search.longest, size - 1);
  deepest = 0;
  std::int32_t subtree = 0;
  for (const auto& [v, w] : g[c]) {
    if (del[v] != 0) continue;
    ++subtree;
    const auto enter = [&](Vertex x, PathSum sum, EdgeCount len) {
      if (is_an_end(x)) {
        records.push_back({sum, len, id_of[x], subtree});
        deepest = std::max(deepest, len);
      }
      return len < limit;
    };
    walk_runs(worker.walk_stack, v, PathSum{w}, 1, c, enter);
  }
  return subtree;
}

// Keeps in `found` the smallest pair through the centroid whose records
// scratch holds sorted, if smaller.
void keep_best(RangeWorker& worker, const RangeAsked& asked, EdgeCount deepest, FoundPairs& found) {
  const VertexId bound = found.best.first == 0 ? kMostVertexId : found.best.first;
  std::optional<std::pair<VertexId, VertexId>> best =
      smallest_pair_by_vertex(worker.scratch.by_sum, asked, bound, worker.scratch.order);
  if (!best) best = smallest_pair(worker.scratch.by_sum, asked, deepest, worker.scratch.best);
  if (best->first != 0) keep_smaller_pair(found.best, *best);
}

// The pairs through centroid c, for every question.
void pair_through(RangeWorker& worker, Vertex c, VertexCount size) {
  EdgeCount deepest = 0;
  const std::int32_t subtrees = collect(worker, c, size, deepest);
  if (worker.scratch.records.size() < 2) return;
  sort_records(worker.scratch, subtrees, search.count);
  // No two records' sums add up to less than twice the least or more than
  // twice the most: a question whose range lies outside meets nothing here.
  const PathSum least = worker.scratch.by_sum.front().sum;
  const PathSum most = worker.scratch.by_sum.back().sum;
  worker.listing.grouped = false;
  for (std::size_t k = 0; k < search.asked.size(); ++k) {
    const RangeAsked& asked = search.asked[k];
    if (asked.len_lo > 2 * deepest || 2 * least > PathSum{asked.sum_hi} ||
        2 * most < PathSum{asked.sum_lo}) {
      continue;
    }
    FoundPairs& found = worker.found[k];
    if (search.bars) {
      // The list's first pair is the answer: no search for it apart.
      list_range_pairs(worker.scratch.by_sum, asked, deepest, found.listed.pairs(), search.bars[k],
                       worker.listing);
    } else {
      keep_best(worker, asked, deepest, found);
    }
    if (search.count) {
      found.counted += pairs_between_subtrees(worker.scratch, asked, deepest, search.threads > 1);
    }
  }
}

// Removes the centroid of the component entered at `entry` (its sizes
// rooted there), finds the pairs through it, and leaves the entries of the
// pieces it leaves in `pieces`, each with its sizes rooted at it.
void split_one(RangeWorker& worker, Vertex entry, std::vector<Vertex>& pieces) {
  const VertexCount size = S[entry];
  if (size - 1 < search.shortest) return;  // no path in it is long enough
  const Vertex c = find_centroid(entry, entry, -1, worker.way_down);
  const Vertex above = worker.way_down.empty() ? -1 : worker.way_down.back();
  for (const Vertex x : worker.way_down) S[x] -= S[c];
  del[c] = 1;
  pair_through(worker, c, size);
  for (const auto& [v, w] : g[c]) {
    if (del[v] == 0) pieces.push_back(v == above ? entry : v);
  }
}

void split_from(Vertex entry);

// A task's split of the piece handed to it (RangeSearch::handed).
void split_handed() {
  split_from(search.take_handed());
}

// Splits the component entered at `entry` and every piece it leaves, the
// large pieces as tasks of their own when several threads run.
void split_from(Vertex entry) {
  std::vector<Vertex> waiting{entry};
  std::vector<Vertex> pieces;
  RangeWorker& worker = search.take();
  while (!waiting.empty()) {
    const Vertex at = waiting.back();
    waiting.pop_back();
    if (stop_asked()) continue;
    pieces.clear();
    split_one(worker, at, pieces);
    for (const Vertex piece : pieces) {
      if (search.threads > 1 && S[piece] >= tuning.task_min_size) {
        search.hand(piece);
#pragma omp task default(none)
        split_handed();
      } else {
        waiting.push_back(piece);
      }
    }
  }
  search.give_back(worker);
}

}  // namespace

std::vector<FoundPairs> split_ranges(Vertex entry, std::span<const RangeAsked> asked, bool count) {
  search.asked = asked;
  search.count = count;
  search.shortest = asked.empty() ? 1 : asked.front().len_lo;
  search.longest = 1;
  for (const RangeAsked& a : asked) {
    search.shortest = std::min(search.shortest, a.len_lo);
    search.longest = std::max(search.longest, a.len_hi);
  }
  const int threads = std::max(search_threads, 1);
  search.threads = threads;
  search.bars.reset();
  if (listed_most != 0) {
    // The exact search before may have left its own bar low.
    reset_listing_bar();
    search.bars = std::make_unique<std::atomic<std::uint64_t>[]>(asked.size());
    for (std::size_t k = 0; k < asked.size(); ++k) search.bars[k].store(~std::uint64_t{0});
  }
  if (threads == 1) {
    split_from(entry);
  } else {
#pragma omp parallel num_threads(threads)
#pragma omp single
    split_from(entry);
  }
  std::vector<FoundPairs> found(asked.size());
  for (const std::unique_ptr<RangeWorker>& worker : search.workers) {
    for (std::size_t k = 0; k < found.size(); ++k) {
      add_found(found[k].best, found[k].counted, worker->found[k]);
      if (search.bars) {
        merge_listed(found[k].listed.pairs(), std::move(worker->found[k].listed.pairs()));
      }
    }
  }
  search.bars.reset();
  search.workers.clear();
  search.idle.clear();
  return found;
}

}  // namespace vorlin::internal::inline VORLIN_SUMS

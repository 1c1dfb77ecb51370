#include "search/split_tasks.hpp"

#include <omp.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "search/centroid_pairs.hpp"
#include "search/decompose.hpp"
#include "search/split_state.hpp"
#include "search/stop_request.hpp"
#include "search/team_loop.hpp"
#include "search/team_pairs_entry.hpp"
#include "tree/sum_width.hpp"
#include "util/kept_pages.hpp"
#include "util/quantities.hpp"
#include "util/team_error.hpp"
#include "util/thread_supply.hpp"
#include "util/tuning.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {
namespace {

// A task keeps the room of its record buffer for the next up to this size
// (16 MiB).
constexpr std::size_t kKeptRecords = std::size_t{1} << 20;

// The pieces waiting for a thread, the loops open to helpers, and what the
// threads of a search on several found, each adding its own when it stops.
// Every thread of the team takes work from here until none is left and none
// is under way: a loop's items first, as its component's thread waits on
// them, then the largest of the pieces of a thread's share of the tree or
// more, whose splits are the longest, then the piece pushed last, whose
// vertices were the latest walked (a deep tree's pieces taken largest first
// were 10 % slower on 15 threads). A piece is split by the thread that
// takes it, never inside another's split, so a thread's stack holds one
// split's nesting at a time. Pieces are pushed only from
// tuning.task_min_size vertices on, so the lock is taken seldom.
struct Pool {
  std::mutex lock;
  std::condition_variable wake;
  std::vector<std::pair<VertexCount, Vertex>> large;  // a heap of (size, piece)
  std::vector<Vertex> pieces;                         // the others, last on top
  VertexCount large_from = 0;                         // a thread's share
  std::vector<SharedLoop*> loops;
  int busy = 0;                   // threads splitting a piece
  std::int64_t shared_from = 0;   // see shared_from()
  std::vector<FoundPairs> found;  // one a question
  // What a split threw, thrown again once the team is done.
  TeamError error;
};
Pool pool;

// Set on the threads of the pool while they take work from it: pieces
// pushed from anywhere else would never be taken.
constinit thread_local bool pool_thread = false;

// Many small subtrees (a star's leaves) cost the team more to share out
// than one thread takes over them.
bool subtrees_large_enough_to_share(Vertex c, VertexCount size) {
  const auto subtrees = std::count_if(g[c].begin(), g[c].end(),
                                      [](const Adjacency& a) { return del[a.neighbour] == 0; });
  return subtrees <= size / tuning.shared_subtree_vertices;
}

// Removes every vertex of the component that holds `entry` at once, with no
// centroid looked for: one pass instead of a split at each level. The
// component is the run of the numbering below its top, less the runs below
// the removed vertices in it, whose vertices lie in other components: one
// pass from one end of the run to the other, which needs no list of
// vertices still to look at.
inline void remove_all(Vertex entry) {
  Vertex top = entry;
  for (Vertex up = g.link(top).parent; up != 0 && del[up] == 0; up = g.link(top).parent) {
    top = up;
  }
  // Unsigned, as the top's run ends at n + 1.
  const std::uint32_t end = g.subtree_end(top);
  for (auto v = static_cast<std::uint32_t>(top); v < end;) {
    if (del[v] != 0) {
      v = g.subtree_end(static_cast<Vertex>(v));
    } else {
      del[v] = 1;
      ++v;
    }
  }
}

// Removes the centroid of the component entered at `entry` and finds the
// pairs through it, on the whole team when `on_threads` and its subtrees are
// worth it; returns it, or -1 for a lone vertex, and in `above` the vertex
// above it, rooted at `entry` (-1 for none).
//
// Sizes are kept up to date rather than walked again: removing the centroid
// c leaves each subtree below c with its sizes as they are, rooted at its
// top, and the rest of the component, still rooted at `entry`, smaller by
// S[c] only along the way from `entry` down to c. So the only sizing walk is
// the first one, in `get_all` (none when the tree comes with its sizes), and the
// collecting walks need not go deeper than NL edges.
template <class Value>
Vertex remove_centroid(SplitTables<Value>& state, Vertex entry, Vertex& above,
                       bool on_threads = false) {
  const VertexCount size = S[entry];
  if (size == 1) {  // a lone vertex has no pairs
    del[entry] = 1;
    return -1;
  }
  // No path in a component is longer than its vertex count less one: one
  // too small for every question holds no pair, nor does any piece of it.
  if (live_questions(size) == 0) {
    remove_all(entry);
    return -1;
  }
  ROOT = entry;
  const std::vector<Vertex>& way_down = state.scratch.way_down;
  const Vertex c = find_centroid(entry, entry, -1, state.scratch.way_down);
  above = way_down.empty() ? -1 : way_down.back();
  for (Vertex x : way_down) S[x] -= S[c];
  del[c] = 1;
  if (on_threads && subtrees_large_enough_to_share(c, size)) {
    pair_through_on_threads(state, c, above, size);
    state.scratch.segments.clear();  // the team keeps no segments
  } else {
    pair_through(state, c, size);
  }
  return c;
}

// Removes whole each piece left by centroid c that its walks from c took
// in entirely (none went `limit` edges deep) and found too shallow for every
// question: each of its vertices lies within deepest - 1 edges of its top,
// the neighbour of c, so no path in it has more than 2 * (deepest - 1)
// edges. In a random tree the components below some thousands of vertices
// are such pieces: split level by level, they were walked at every level
// for pairs that no two of their subtrees could make. Reads the segments
// pair_through left.
template <class Value>
void remove_shallow_pieces(SplitTables<Value>& state, Vertex c, EdgeCount limit) {
  const std::vector<Segment>& segments = state.scratch.segments;
  if (segments.empty()) return;  // its pairs were the team's
  const std::int64_t shortest = question_list[by_length.front()].NL;
  std::size_t k = 0;
  for (const auto& [v, w] : g[c]) {
    if (del[v] != 0) continue;
    const EdgeCount deepest = segments[k++].deepest;
    if (deepest >= limit || 2 * (std::int64_t{deepest} - 1) >= shortest) continue;
    if (deepest == 1) {
      del[v] = 1;  // a piece of one vertex, a star's leaf
    } else {
      remove_all(v);
    }
  }
}

// The pieces left by removing c from the component entered at `entry`: each
// neighbour's, entered at it, but the one above c, entered at `entry`.
template <class Fn>
void for_each_piece(Vertex entry, Vertex c, Vertex above, Fn&& fn) {
  for (const auto& [v, w] : g[c]) {
    if (del[v] == 0) fn(v == above ? entry : v);
  }
}

template <class Value>
void split(SplitTables<Value>& state, Vertex entry);

// Puts a piece in the pool, under its lock.
void push_piece_held(Vertex piece) {
  if (S[piece] >= pool.large_from) {
    pool.large.emplace_back(S[piece], piece);
    std::push_heap(pool.large.begin(), pool.large.end());
  } else {
    pool.pieces.push_back(piece);
  }
}

void push_piece(Vertex piece) {
  const std::lock_guard<std::mutex> hold(pool.lock);
  push_piece_held(piece);
}

// Splits a piece: a large one, on a thread of the pool, by whichever of
// its threads takes it, with the tables of that thread. Each split writes S
// and del of its piece only, and reads them elsewhere only of removed
// vertices, whose flags were set before the piece was pushed. Whatever
// thread splits a piece, and in whatever order, the best pair is the
// smallest of all found and the count their sum.
template <class Value>
void split_piece(SplitTables<Value>& state, Vertex piece) {
  if (pool_thread && S[piece] >= tuning.task_min_size) {
    push_piece(piece);
    pool.wake.notify_one();
  } else {
    split(state, piece);
  }
}

// The processors this process may run on, asked of the kernel once.
int processors() {
  static const int count = usable_processors();
  return count;
}

// After a piece taken from the pool: what the thread that split it keeps.
template <class Value>
void let_go_after_piece(SplitTables<Value>& state) {
  // Pieces split at the same time are apart, so their records together
  // are no more than the tree's; a thread that kept the room of every
  // large piece it had split would hold more, and so would many threads
  // each keeping room past its share of the tree (-j 1024). Let it go for
  // the next piece, on whatever thread (main has malloc share its memory
  // among threads).
  if (state.records.capacity() >= kKeptRecords ||
      state.records.capacity() * static_cast<std::size_t>(search_threads) >
          static_cast<std::size_t>(n)) {
    std::vector<path_rec>().swap(state.records);
  }
  // Only large components' records are packed: their room is never kept.
  std::vector<ShortRecord>().swap(state.packed_records);
  if constexpr (kLongPackedRecords) std::vector<LongRecord>().swap(nw_long_packed);
  // The same for the table once threads outnumber the processors (the
  // benchmarks' other containers keep theirs): each then keeps room for
  // its share of the tree alone, as so many tables, each of the largest
  // component its thread met, add up with -j (10^7 --count at -j 1024
  // 1.28 -> 0.86 GB). With a thread a processor at most, a table keeps its
  // room for the next piece: letting it go made the 10^7 path's tasks
  // touch fresh memory for every table, 1.05 -> 1.30 s.
  if constexpr (requires { state.table.release_beyond(std::size_t{1}); }) {
    if (search_threads > processors()) {
      state.table.release_beyond(
          static_cast<std::size_t>(std::max<VertexCount>(n / search_threads, 1)));
    }
  }
}

// What each thread of the pool does: takes work until there is none and
// none is under way that could make more, then adds what it found to the
// pool's. `first` pieces are split by this thread before it takes any.
template <class Value>
void work_in_pool(const std::vector<Vertex>& first) {
  std::vector<FoundPairs> found;
  bool ready = false;
  pool.error.run([&found, &first, &ready] {
    found.assign(found_slots(), FoundPairs{});
    ready_thread();
    ready = true;
    SplitTables<Value> state(found.data());
    for (const Vertex piece : first) split(state, piece);
  });
  std::unique_lock<std::mutex> hold(pool.lock);
  if (!first.empty()) --pool.busy;
  // A thread that could not get ready leaves the work to the others.
  pool_thread = ready;
  while (ready) {
    // A loop whose items are all taken is passed over: its own thread takes
    // it out once its last item is done.
    std::erase_if(pool.loops, [](const SharedLoop* loop) { return !loop->has_items(); });
    if (!pool.loops.empty()) {
      SharedLoop* const loop = pool.loops.back();
      loop->helpers.fetch_add(1, std::memory_order_relaxed);
      hold.unlock();
      loop->work();
      loop->leave();
      hold.lock();
      continue;
    }
    if (!pool.large.empty() || !pool.pieces.empty()) {
      Vertex piece = 0;
      if (!pool.large.empty()) {
        std::pop_heap(pool.large.begin(), pool.large.end());
        piece = pool.large.back().second;
        pool.large.pop_back();
      } else {
        piece = pool.pieces.back();
        pool.pieces.pop_back();
      }
      ++pool.busy;
      hold.unlock();
      pool.error.run([&found, piece] {
        ready_thread();
        SplitTables<Value> state(found.data());
        split(state, piece);
        let_go_after_piece(state);
      });
      hold.lock();
      --pool.busy;
      continue;
    }
    if (pool.busy == 0) break;
    pool.wake.wait(hold);
  }
  pool.wake.notify_all();  // none is left for the others either
  for (std::size_t q = 0; q < found.size() && ready; ++q) {
    add_found(pool.found[q].best, pool.found[q].counted, found[q]);
    if (listed_most != 0) {
      merge_listed(pool.found[q].listed.pairs(), std::move(found[q].listed.pairs()));
    }
  }
  pool_thread = false;
}

// The smallest component inside the pool whose pairs the team shares:
// some threads' shares of the tree, and never less than the first
// centroid's own bound.
std::int64_t shared_from() {
  // More threads than processors do not make a thread's share smaller.
  return std::max<std::int64_t>(
      std::int64_t{tuning.team_pairs_from_tasks} * tuning.task_min_size,
      std::int64_t{n} / std::min(search_threads, processors()) * tuning.shared_component_shares);
}

// Splits the component entered at `entry`, whose sizes, rooted there, S
// holds (see remove_centroid). Reads scratch.way_down after find_start.
template <class Value>
void split(SplitTables<Value>& state, Vertex entry) {
  if (stop_asked()) return;
  Vertex above = -1;
  const VertexCount size = S[entry];
  const Vertex c = remove_centroid(state, entry, above, pool_thread && size >= pool.shared_from);
  if (c < 0) return;
  remove_shallow_pieces(state, c, collect_limit(size));
  for_each_piece(entry, c, above, [&state](Vertex piece) { split_piece(state, piece); });
}

// Splits `pieces` on the team, the large ones through the pool, and adds
// what the team found to `state`'s.
template <class Value>
void split_pieces_on_team(SplitTables<Value>& state, const std::vector<Vertex>& pieces) {
  std::vector<Vertex> small;
  {
    const std::lock_guard<std::mutex> hold(pool.lock);
    pool.found.assign(found_slots(), FoundPairs{});
    pool.shared_from = shared_from();
    pool.large_from = std::max<VertexCount>(n / std::min(search_threads, processors()), 1);
    for (const Vertex piece : pieces) {
      if (S[piece] >= tuning.task_min_size) {
        push_piece_held(piece);
      } else {
        small.push_back(piece);
      }
    }
    // The first thread splits the small ones first, as one piece under way.
    if (!small.empty()) pool.busy = 1;
  }
  const std::vector<Vertex> none;
#pragma omp parallel num_threads(search_threads)
  work_in_pool<Value>(omp_get_thread_num() == 0 ? small : none);
  pool.error.rethrow();
  const std::lock_guard<std::mutex> hold(pool.lock);
  for (std::size_t q = 0; q < pool.found.size(); ++q) {
    state.aim(q);
    state.add(std::move(pool.found[q]));
  }
}

}  // namespace

bool in_search_pool() {
  return pool_thread;
}

void run_in_pool(SharedLoop& loop) {
  {
    const std::lock_guard<std::mutex> hold(pool.lock);
    pool.loops.push_back(&loop);
  }
  // As many helpers woken as could take an item beside this thread's.
  for (std::size_t i = 1; i < std::min(loop.size(), static_cast<std::size_t>(search_threads));
       ++i) {
    pool.wake.notify_one();
  }
  loop.work();
  {
    const std::lock_guard<std::mutex> hold(pool.lock);
    // A helper may have taken it out already, its items all taken.
    const auto at = std::find(pool.loops.begin(), pool.loops.end(), &loop);
    if (at != pool.loops.end()) pool.loops.erase(at);
  }
  // No helper joins it now; those in it finish the item each has, while
  // this thread sleeps: spinning, it took a processor from the team.
  loop.wait_for_helpers();
}

// The first centroid is removed here, and a team of threads started only if
// one of the pieces it leaves is to be a task (not for a star, whose pieces
// are its leaves).
template <class Value>
void split_on_threads(Vertex entry, FoundPairs* found) {
  SplitTables<Value> state(found);
  if (search_threads <= 1 || S[entry] / tuning.team_from_tasks < tuning.task_min_size) {
    split(state, entry);
    return;
  }
  const bool team_pairs = S[entry] / tuning.team_pairs_from_tasks >= tuning.task_min_size;
  Vertex above = -1;
  const Vertex c = remove_centroid(state, entry, above, team_pairs);
  // The team's records were the search's largest table, and the pieces'
  // records together take less (eight bytes a vertex at most, where the
  // team's took twelve): kept, its pages would stand beside the heap that
  // the pieces' smaller tables grow.
  if (team_pairs) hand_back_kept_pages();
  if (c < 0) return;
  std::vector<Vertex> pieces;
  for_each_piece(entry, c, above, [&pieces](Vertex piece) { pieces.push_back(piece); });
  const bool worth_tasks = std::any_of(
      pieces.begin(), pieces.end(), [](Vertex piece) { return S[piece] >= tuning.task_min_size; });
  if (worth_tasks) {
    split_pieces_on_team(state, pieces);
  } else {
    for (const Vertex piece : pieces) split_piece(state, piece);
  }
}

template void split_on_threads<SmallestVertex>(Vertex entry, FoundPairs* found);
template void split_on_threads<VertexAndCount>(Vertex entry, FoundPairs* found);

}  // namespace vorlin::internal::VORLIN_SUMS

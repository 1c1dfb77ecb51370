#include "search/split_tasks.hpp"

#include <omp.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "search/centroid_pairs.hpp"
#include "search/decompose.hpp"
#include "search/split_state.hpp"
#include "search/team_pairs_entry.hpp"
#include "util/team_error.hpp"
#include "util/tuning.hpp"

namespace vorlin {
namespace {

// A task keeps the room of its record buffer for the next up to this size
// (16 MiB).
constexpr std::size_t kKeptRecords = std::size_t{1} << 20;

// The pieces waiting for a task, and what the tasks of a search on several
// threads found, each task adding its own when it ends. A task carries no
// data of its own: it takes a piece from here. (The OpenMP runtime reuses a
// finished task's memory for the next without a synchronisation the thread
// sanitizer can see, so data carried in a task reads as a race; a mutex it
// does see.) Tasks are made only for pieces of tuning.task_min_size
// vertices and more, so the lock is taken seldom.
struct TaskBoard {
  std::mutex lock;
  std::vector<std::int32_t> pieces;
  std::vector<FoundPairs> found;  // one a question
  // Set only while a team of threads runs the search: tasks made outside
  // one would run at once, and what they found would be lost.
  bool in_team = false;
  // What a task threw, thrown again once the team is done.
  TeamError error;
};
TaskBoard board;

// Many small subtrees (a star's leaves) cost the team more to share out
// than one thread takes over them.
bool subtrees_large_enough_to_share(std::int32_t c, std::int32_t size) {
  const auto subtrees = std::count_if(g[c].begin(), g[c].end(),
                                      [](const Adjacency& a) { return del[a.neighbour] == 0; });
  return subtrees <= size / tuning.shared_subtree_vertices;
}

// Removes every vertex of the component entered at `entry` at once, with no
// centroid looked for: one pass instead of a split at each level. A vertex
// is marked as it is reached, so the marks themselves keep the pass from
// turning back; no path sums or depths are needed, so no walk frames (the
// walk's frames cost more than the splits they saved on one thread).
inline void remove_all(SplitState& state, std::int32_t entry) {
  std::vector<std::int32_t>& to_remove = state.scratch.to_remove;
  del[entry] = 1;
  to_remove.push_back(entry);
  while (!to_remove.empty()) {
    const std::int32_t u = to_remove.back();
    to_remove.pop_back();
    for (const auto& [v, w] : g[u]) {
      if (del[v] != 0) continue;
      del[v] = 1;
      to_remove.push_back(v);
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
// the first one, in `get` (none when the tree comes with its sizes), and the
// collecting walks need not go deeper than NL edges.
template <class Value>
std::int32_t remove_centroid(SplitTables<Value>& state, std::int32_t entry, std::int32_t& above,
                             bool on_threads = false) {
  const std::int32_t size = S[entry];
  if (size == 1) {  // a lone vertex has no pairs
    del[entry] = 1;
    return -1;
  }
  // No path in a component is longer than its vertex count less one: one
  // too small for every question holds no pair, nor does any piece of it.
  if (live_questions(size) == 0) {
    remove_all(state, entry);
    return -1;
  }
  ROOT = entry;
  const std::vector<std::int32_t>& way_down = state.scratch.way_down;
  const std::int32_t c = find_centroid(entry, entry, -1, state.scratch.way_down);
  above = way_down.empty() ? -1 : way_down.back();
  for (std::int32_t x : way_down) S[x] -= S[c];
  del[c] = 1;
  if (on_threads && subtrees_large_enough_to_share(c, size)) {
    pair_through_on_threads(state, c, above, size);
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
void remove_shallow_pieces(SplitTables<Value>& state, std::int32_t c, std::int32_t limit) {
  const std::vector<Segment>& segments = state.scratch.segments;
  const std::int64_t shortest = question_list[by_length.front()].NL;
  std::size_t k = 0;
  for (const auto& [v, w] : g[c]) {
    if (del[v] != 0) continue;
    const std::int32_t deepest = segments[k++].deepest;
    if (deepest >= limit || 2 * (std::int64_t{deepest} - 1) >= shortest) continue;
    if (deepest == 1) {
      del[v] = 1;  // a piece of one vertex, a star's leaf
    } else {
      remove_all(state, v);
    }
  }
}

// The pieces left by removing c from the component entered at `entry`: each
// neighbour's, entered at it, but the one above c, entered at `entry`.
template <class Fn>
void for_each_piece(std::int32_t entry, std::int32_t c, std::int32_t above, Fn&& fn) {
  for (const auto& [v, w] : g[c]) {
    if (del[v] == 0) fn(v == above ? entry : v);
  }
}

template <class Value>
void split(SplitTables<Value>& state, std::int32_t entry);

template <class Value>
void split_a_waiting_piece();

// Splits a piece: a large one, when several threads run, as a task of its
// own, with the tables of the thread that runs it and a FoundPairs a
// question of its own. Each task writes S and del of its piece only, and reads them
// elsewhere only of removed vertices, whose flags were set before it was
// made. Whatever thread runs a task, and in whatever order, the best pair is
// the smallest of all found and the count their sum.
template <class Value>
void split_piece(SplitTables<Value>& state, std::int32_t piece) {
  if (board.in_team && S[piece] >= tuning.task_min_size) {
    {
      const std::lock_guard<std::mutex> hold(board.lock);
      board.pieces.push_back(piece);
    }
#pragma omp task
    split_a_waiting_piece<Value>();
  } else {
    split(state, piece);
  }
}

// A task's work: one of the pieces waiting (each task made has one).
template <class Value>
void split_a_waiting_piece() {
  std::int32_t piece = 0;
  {
    const std::lock_guard<std::mutex> hold(board.lock);
    piece = board.pieces.back();
    board.pieces.pop_back();
  }
  board.error.run([piece] {
    ready_thread();
    std::vector<FoundPairs> found(question_list.size());
    SplitTables<Value> task_state(found.data());
    split(task_state, piece);
    // Pieces split at the same time are apart, so their records together
    // are no more than the tree's; a thread that kept the room of every
    // large piece it had split would hold more, and so would many threads
    // each keeping room past its share of the tree (-j 1024). Let it go for
    // the next piece, on whatever thread (main has malloc share its memory
    // among threads).
    if (task_state.records.capacity() >= kKeptRecords ||
        task_state.records.capacity() * static_cast<std::size_t>(search_threads) >
            static_cast<std::size_t>(n)) {
      std::vector<path_rec>().swap(task_state.records);
    }
    // The same for the table once threads outnumber the processors (the
    // benchmarks' other containers keep theirs): each then keeps room for
    // its share of the tree alone, as so many tables, each of the largest
    // component its thread met, add up with -j (10^7 --count at -j 1024
    // 1.28 -> 0.86 GB). With a thread a processor at most, a table keeps its
    // room for the next piece: letting it go made the 10^7 path's tasks
    // touch fresh memory for every table, 1.05 -> 1.30 s.
    if constexpr (requires { task_state.table.release_beyond(std::size_t{1}); }) {
      // Asked once: libgomp asks the kernel for the affinity mask each time.
      static const int processors = omp_get_num_procs();
      if (search_threads > processors) {
        task_state.table.release_beyond(static_cast<std::size_t>(std::max(n / search_threads, 1)));
      }
    }
    const std::lock_guard<std::mutex> hold(board.lock);
    for (std::size_t q = 0; q < found.size(); ++q) {
      add_found(board.found[q].best, board.found[q].counted, found[q]);
    }
  });
}

// Splits the component entered at `entry`, whose sizes, rooted there, S
// holds (see remove_centroid). Reads scratch.way_down after find_start.
template <class Value>
void split(SplitTables<Value>& state, std::int32_t entry) {
  std::int32_t above = -1;
  const std::int32_t size = S[entry];
  const std::int32_t c = remove_centroid(state, entry, above);
  if (c < 0) return;
  remove_shallow_pieces(state, c, collect_limit(size));
  for_each_piece(entry, c, above, [&state](std::int32_t piece) { split_piece(state, piece); });
}

// Splits `pieces` on the team, each large one a task, and adds what the
// tasks found to `state`'s.
template <class Value>
void split_pieces_on_team(SplitTables<Value>& state, const std::vector<std::int32_t>& pieces) {
  {
    const std::lock_guard<std::mutex> hold(board.lock);
    board.found.assign(question_list.size(), FoundPairs{});
  }
  board.in_team = true;  // read by the team's tasks, made after it is set
#pragma omp parallel num_threads(search_threads)
#pragma omp master
  {
#pragma omp taskgroup
    for (const std::int32_t piece : pieces) split_piece(state, piece);
  }  // every task, and every task those made, has ended here
  board.in_team = false;
  board.error.rethrow();
  const std::lock_guard<std::mutex> hold(board.lock);
  for (std::size_t q = 0; q < board.found.size(); ++q) {
    state.aim(q);
    state.add(board.found[q]);
  }
}

}  // namespace

// The first centroid is removed here, and a team of threads started only if
// one of the pieces it leaves is to be a task (not for a star, whose pieces
// are its leaves).
template <class Value>
void split_on_threads(std::int32_t entry, FoundPairs* found) {
  SplitTables<Value> state(found);
  if (search_threads <= 1 || S[entry] / tuning.team_from_tasks < tuning.task_min_size) {
    split(state, entry);
    return;
  }
  const bool team_pairs = S[entry] / tuning.team_pairs_from_tasks >= tuning.task_min_size;
  std::int32_t above = -1;
  const std::int32_t c = remove_centroid(state, entry, above, team_pairs);
  if (c < 0) return;
  std::vector<std::int32_t> pieces;
  for_each_piece(entry, c, above, [&pieces](std::int32_t piece) { pieces.push_back(piece); });
  const bool worth_tasks = std::any_of(pieces.begin(), pieces.end(), [](std::int32_t piece) {
    return S[piece] >= tuning.task_min_size;
  });
  if (worth_tasks) {
    split_pieces_on_team(state, pieces);
  } else {
    for (const std::int32_t piece : pieces) split_piece(state, piece);
  }
}

template void split_on_threads<SmallestVertex>(std::int32_t entry, FoundPairs* found);
template void split_on_threads<VertexAndCount>(std::int32_t entry, FoundPairs* found);

}  // namespace vorlin

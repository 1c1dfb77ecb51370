// Every size from which the program shares a pass among threads or takes
// another way through it, in one place. None of them changes a result, only
// how the work is done. Each says why it is where it is, and names its entry
// under "Figures behind the tuning" in bench/HISTORY.md, which has the
// figure that chose it. Tests lower them so that trees of a few vertices
// take the threaded paths too (tests/tuning_override.hpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorlin::internal {

struct Tuning {
  // Reading (read/parallel_read.hpp).
  // Bytes of a window each range takes, four ranges a thread: 30 MiB windows
  // on 15 threads, never more than 32 MiB, and two of them at once (the one
  // parsed, and the next, read meanwhile). [read slice]
  std::size_t read_slice = std::size_t{1} << 19;
  // The smallest file (from the offset read from) read on threads: below
  // it the team's start costs what the threads save. [parallel reader]
  std::uint64_t parallel_read_bytes = std::uint64_t{4} << 20;

  // The tree (tree/sort_by_end.hpp, tree/relabel.hpp).
  // Edges from which the sort into lists is shared among threads: below
  // them a team costs more than it saves. [renumbering on threads]
  std::size_t parallel_sort_edges = std::size_t{1} << 17;
  // Edges from which one thread, too, sorts by buckets of vertices: below
  // them the slices of all vertices are near enough in cache for the
  // straight sort to be faster. [sort by buckets alone]
  std::size_t buckets_alone_edges = std::size_t{1} << 21;
  // Edges from which the sort's buckets too large for a thread's own room
  // are copied aside a group at a time, and the groups: the copies then
  // take a group's share of the ends, or the largest bucket's. [sorting in
  // groups]
  std::size_t grouped_sort_edges = std::size_t{1} << 22;
  std::size_t sort_groups = 4;
  // Ends of a bucket up to which the sort's last pass copies it aside into
  // the thread's own room whatever the thread's share of the ends, 32 KiB
  // of entries a thread even on -j 1024; larger buckets (a star's centre)
  // share one room, in groups as above. [the sort's own rooms]
  std::size_t sort_own_room_ends = std::size_t{1} << 12;
  // Vertices of a level of the breadth-first walk from which the whole team
  // expands it. [renumbering on threads]
  std::size_t wide_level = std::size_t{1} << 13;
  // Vertices from which the renumbering runs on threads at all: waking a
  // team for a star's one wide level costs more than the level.
  // [renumbering on threads]
  std::size_t parallel_vertices = std::size_t{1} << 17;
  // Vertices from which the weights of the edges up are found after the
  // walk rather than kept by it: from there their table is a large block
  // of its own (256 MiB), which would lie beside the edges and both lists.
  // [weights after the walk]
  std::size_t weights_apart_vertices = std::size_t{1} << 26;

  // The search (search/split_tasks.cpp, search/team_pairs.hpp).
  // Components of at least this many vertices are left in the pool for any
  // thread when more than one thread runs; smaller ones are split by the
  // thread that found them. [tasks]
  std::int32_t task_min_size = 1 << 10;
  // A tree of fewer than this many times task_min_size is searched on one
  // thread: starting a team costs about as much as splitting 10,000
  // vertices. [tasks]
  std::int32_t team_from_tasks = 16;
  // The first centroid's pairs are found by the whole team from this many
  // times task_min_size on: below that its dozens of parts cost more than
  // they save. [the team's shared pairs]
  std::int32_t team_pairs_from_tasks = 128;
  // A component met while the pieces are split on threads has its pairs
  // found by the team, the threads free at the time helping its own, from
  // this many threads' shares of the tree on: one thread walking it would
  // keep the rest waiting at the end. [the team's shared pairs]
  std::int32_t shared_component_shares = 4;
  // The fewest vertices a centroid's subtrees must have on average for the
  // team to share its pairs: many small subtrees (a star's leaves) cost the
  // team a cache miss apiece. [the team's shared pairs]
  std::int32_t shared_subtree_vertices = 64;
  // The fewest vertices of a piece the team's cut makes of a large subtree;
  // smaller ones are walked with the head above them. [the team's shared
  // pairs, pieces]
  std::uint32_t team_piece_vertices = 64;
  // Parts the team's shared pairs are cut into per thread, so that a thread
  // that finishes early takes another, and at most in all: the count table
  // is runs times parts, summed on one thread. [the team's shared pairs]
  std::size_t parts_per_thread = 4;
  std::size_t most_parts = 256;
  // How uneven the buckets by sum that a team's many questions share may
  // be: the largest at most this many times the mean, and this many records
  // more; past that, each question deals the records into parts of its
  // own, as a few threads would hold the largest buckets' units while the
  // rest waited. [a team's questions in buckets]
  std::size_t bucket_spread = 4;
  std::size_t bucket_slack = 1024;
  // Vertices of a component from which a task keeps its centroid's records
  // in eight bytes where their keys fit, not sixteen: from there the
  // records take 8 MiB and more. [packed records]
  std::size_t packed_records_vertices = std::size_t{1} << 20;
  // Vertices from which the search's passes over the whole tree (the box
  // of its keys, the first sizes) are shared among threads. [the weights'
  // pass]
  std::size_t parallel_scan_vertices = std::size_t{1} << 20;
  // Records of a component split by one thread from which, with many
  // questions, the questions that can meet at its centroid are shared with
  // the threads free at the time, a question each: a large piece's hundred
  // questions kept one thread busy while the rest waited at the end.
  // [a piece's questions shared]
  std::size_t shared_questions_records = std::size_t{1} << 12;
  // Threads of the team for each group of such a piece's questions that
  // share a table: the free threads are then few, and each group merges
  // every record again (10^7 random vertices, 100 questions: a group a
  // thread 2.35 s, one for three 2.07 to 2.13 s, one for five 2.06 s).
  // [a piece's questions in groups]
  std::size_t threads_a_question_group = 3;
  // Keys a centroid's table makes room for before it grows at once to room
  // for every record to merge: a star has a key per weight, not per leaf.
  // [the table's first room]
  std::size_t table_start_keys = 4096;
  // Questions with ranges (search/range_pairs.hpp). Records of a centroid
  // from which they are sorted by radix passes over their sums rather than
  // by comparisons. [questions with ranges]
  std::size_t range_radix_records = 256;
  // Records of a subtree up to which its pairs are counted one by one
  // rather than swept: a small subtree's sweep is mostly its set-up.
  // [questions with ranges]
  std::size_t range_one_by_one_records = 16;
  // Times its records that a centroid's smallest pair may look at, trying
  // them in the order of their vertices, before the sweep takes over,
  // which costs about that much. [questions with ranges]
  std::size_t range_vertex_order_budget = 2;
  // Records from which a centroid's counting sweeps are shared with the
  // team's free threads, when several run: the first centroids' sweeps,
  // one thread's, kept the rest waiting. [questions with ranges]
  std::size_t range_team_records = std::size_t{1} << 15;
  // Records of the smallest vertices that a centroid's listing of a
  // question with ranges (--pairs) takes first, in their order, at the
  // least (twice the pairs listed when more); the rest follow in any
  // order, where a sort of them all cost more than the order saved.
  // [--pairs with ranges]
  std::size_t range_listing_first_records = 1024;
};

// What the program runs with; only tests change it.
extern Tuning tuning;

}  // namespace vorlin::internal

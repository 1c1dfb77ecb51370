// The scratch state of the search beyond the tables the design names: what
// the walks and one component's split keep between calls. All of it lives in
// one structure (`scratch`, state.hpp), reset by `load`, so that what a split
// needs is in one place; each function that reads or writes a part says so.
#pragma once

#include <cstdint>
#include <vector>

#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// One level of an iterative walk (walk.hpp).
struct WalkFrame {
  Vertex u;
  // g's cursor at the next neighbour of u to look at; in walk_runs, the
  // end of u's run
  std::uint32_t next;
  PathSum sum;    // of the path down to u
  EdgeCount len;  // edges of that path
  Vertex above;   // the vertex u was entered from
};

// One subtree's records in `nw` (or `nw_packed`, where a large component's
// records are packed), from the end of the one before, and how far they
// reach.
struct Segment {
  // No more records than the component's vertices: 32 bits hold them.
  static_assert(sizeof(VertexCount) <= sizeof(std::uint32_t), "a vertex count is 32 bits");
  std::uint32_t last;  // one past its last record
  // Most edges of a path walked: the walk's limit where it went no deeper,
  // though with one question no record that far is kept.
  EdgeCount deepest;
  // With many questions, where its row of SplitScratch::up_to starts.
  std::uint32_t levels = 0;
};

struct SplitScratch {
  // find_start: the vertices it passed on its way down, from the start vertex
  // to the one above the centroid; split uses them to update S.
  std::vector<Vertex> way_down;
  // collect_subtrees: each subtree of the centroid in the records; with many
  // questions, for each one, from its Segment::levels on, how many of its
  // records have at most 0, 1, ..., deepest edges.
  std::vector<Segment> segments;
  std::vector<std::uint32_t> up_to;
  // choose_subtrees: whether each subtree is matched and merged.
  std::vector<std::uint8_t> takes;
  // dfs: the most edges of a path walked by the current call.
  EdgeCount deepest_recorded = 0;
  // merge_records: the most edges of a path in `have`, 0 while it is empty.
  EdgeCount have_max_len = 0;
  // walk and walk_runs: the frames of the walk under way; walks never
  // nest, and reusing the stack keeps its capacity from one walk to the
  // next.
  std::vector<WalkFrame> walk_stack;

  // Empties every part, keeping capacity.
  void reset() {
    way_down.clear();
    segments.clear();
    up_to.clear();
    takes.clear();
    deepest_recorded = 0;
    have_max_len = 0;
    walk_stack.clear();
  }
};

}  // namespace vorlin::internal::VORLIN_SUMS

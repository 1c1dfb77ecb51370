// The breadth-first walk behind the renumbering, level by level: each level
// of the walk is a run of consecutive places in its order, so a wide level
// can be expanded, and later summed up or numbered, by several threads at
// once, each on a run of its own. Narrow levels (all of them on a path) are
// taken one vertex after another, at the cost of a single walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "tree/adjacency.hpp"
#include "tree/fill_vector.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

struct LevelWalk {
  FillVector<Vertex> order;  // vertices, breadth first
  FillVector<Vertex> above;  // place of each one's parent in `order`
  // The weight of each one's edge to its parent (0 for the start), when
  // the walk was asked to keep it; empty otherwise.
  FillVector<LinkWeight> weight;
  // The levels of at least `wide` vertices, as [first, last) places in
  // `order`, top down; the start's own level is never among them.
  std::vector<std::pair<std::size_t, std::size_t>> wide_levels;
};

// Walks the lists (`begin` as sort_by_end leaves it) breadth first from
// `start`, each list in its order, keeping the weights up when `weights`.
// Returns false when the walk does not meet exactly `count` vertices, so
// that the lists are no tree on them. Levels of at least `wide` vertices
// are expanded on `threads` threads; the walk and its outcome are the same
// for any number.
bool walk_levels(Vertex start, std::size_t count, std::span<const std::uint32_t> begin,
                 const FillVector<Adjacency>& lists, int threads, std::size_t wide, bool weights,
                 LevelWalk& walk);

// size[at]: the vertices of the subtree below the vertex at `at` in the
// walk's order, itself included.
std::vector<VertexCount> subtree_sizes(const LevelWalk& walk, int threads);

// Replaces walk.above by the pre-order number (from 1) of each place: a
// vertex's first child comes right after it, each later child after the
// subtrees of the ones before. When `parent_number` is given (with a slot a
// place), it gets the number of each place's parent, 0 for the start's.
void number_preorder(LevelWalk& walk, const std::vector<VertexCount>& size, int threads,
                     FillVector<Vertex>* parent_number = nullptr);

}  // namespace vorlin::internal::VORLIN_SUMS

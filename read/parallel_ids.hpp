// Dense numbers for the input's vertex ids, made on a team of threads, for
// the threaded reader (parallel_read.hpp) when some id lies past n: the same
// numbers the sequential reader gives (read_input.cpp), each id numbered by
// where it first appears, the first end of an edge before its second, so
// that which reader took a file cannot be told from what it hands on.
//
// The ids go into one open-addressing table shared by the team, each slot
// holding an id and the first place it was seen (kept the smallest with a
// compare-and-swap), its hash keyed for each run as the sequential index's
// is. The first places are then marked in a bitmap of all places, whose
// running counts give each id its number: ids in the order of their first
// places. Three passes over the edges or the table, each on every thread,
// and a probe of the table for each end in two of them. Memory: the table,
// 8 bytes a slot for 1.5 to 3 slots a vertex, and a bit a place, both freed
// on return.
#pragma once

#include <cstdint>

#include "tree/edge_list.hpp"
#include "util/random_seed.hpp"

namespace vorlin {

// Turns the ids in `list`'s edges (each at least 1) into dense indices from
// 1 in the order of their first appearance, and sets id_of, search_start
// (the index of id 1, 0 when no edge names it) and ids_are_indices (false).
// The result is the same on any number of `threads` and for any `seed`.
// Returns false when the edges name more than list.n vertices, which one
// tree of n vertices cannot; the list is then left as it was.
bool number_ids_parallel(EdgeList& list, int threads, std::uint64_t seed = random_seed());

}  // namespace vorlin

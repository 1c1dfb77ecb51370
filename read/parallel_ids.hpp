// Dense numbers for the input's vertex ids, made on a team of threads, for
// the threaded reader (parallel_read.hpp) when some id lies past n.
//
// Each end of an edge, with its place (2 i and 2 i + 1 for edge i), is sent
// to a bucket by a hash of its id keyed for each run, as the sequential
// index's is; the threads' runs keep their order within each bucket, so a
// bucket holds its ends in the order of their places. Each bucket is then
// taken by one thread with a table of its own, small enough for the core's
// cache, which numbers its ids from 0 as they come; the ids take numbers
// bucket after bucket, and each end's number is put in its edge. Every pass
// runs on every thread and streams, but for the numbers put in the edges,
// at random. Memory: 12 bytes an end, freed on return.
//
// The numbers are not the sequential reader's (read_input.cpp numbers ids
// as they first appear): numbering in that order took two passes more, one
// of them reading a table at random for every end (bench/HISTORY.md,
// "Scattered ids, fourth scaling round"). The tree built from the edges
// does not depend on them: it is renumbered from vertex 1, each vertex's
// edges in input order (tree/relabel.hpp), so that which reader took a
// file cannot be told from the tree, nor from any message.
#pragma once

#include <cstdint>

#include "tree/edge_list.hpp"
#include "util/random_seed.hpp"

namespace vorlin::internal {

// Turns the ids in `list`'s edges (each at least 1) into dense indices from
// 1, one for each id, and sets id_of, search_start (the index of id 1, 0
// when no edge names it) and ids_are_indices (false). The numbers are the
// same on any number of `threads`; they depend on the `seed`.
// Returns false when the edges name more than list.n vertices, which one
// tree of n vertices cannot; the list is then left as it was.
bool number_ids_parallel(EdgeList& list, int threads, std::uint64_t seed = random_seed());

}  // namespace vorlin::internal

// Dense numbers for the input's vertex ids, made on a team of threads, for
// the threaded reader (parallel_read.hpp) when some id lies past n: the same
// numbers the sequential reader gives (read_input.cpp), each id numbered by
// where it first appears, the first end of an edge before its second, so
// that which reader took a file cannot be told from what it hands on.
//
// Each end of an edge, with its place (2 i and 2 i + 1 for edge i), is sent
// to a bucket by a hash of its id keyed for each run, as the sequential
// index's is; the threads' runs keep their order within each bucket, so a
// bucket holds its ends in the order of their places. Each bucket is then
// taken by one thread with a table of its own, small enough for the core's
// cache: the first time an id comes marks its first place, each later time
// takes that place. The running counts of the marks give each id its
// number, ids in the order of their first places, and each end's number
// is put in its edge. Every pass runs on every thread and streams, but for
// the marks, and the numbers put in the edges and read from the counts, at
// random. Memory: 8 bytes an end
// and 2 bits a place, freed on return, and a byte a place for the marks,
// freed before the numbers are put in.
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

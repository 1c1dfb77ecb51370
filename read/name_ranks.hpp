// Numbers named vertices by their names: once the edges are read, each
// vertex's id becomes its name's rank among the names sorted bytewise (as
// `LC_ALL=C sort` orders them), plus one. Id order is then name order, so
// that the search's smallest pair of ids is the smallest pair of names.
#pragma once

#include "tree/edge_list.hpp"

namespace vorlin::internal {

// Renumbers `list`, whose vertex i is its names' i-th to appear, so that
// vertex i is the i-th smallest name, edges and table alike; the names are
// sorted on `threads` threads.
void number_by_name(EdgeList& list, int threads = 1);

// Once the vertices are numbered by name: the ids the tree is built from,
// ids and indices alike when every one of the n vertices has a name, and
// the search's start, the first vertex.
void take_names_as_ids(EdgeList& list);

}  // namespace vorlin::internal

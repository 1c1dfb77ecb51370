// Where edges that are no tree first show it, for the messages of the
// reader and the builder alike.
#pragma once

#include <cstddef>
#include <string>

#include "tree/edge_list.hpp"

namespace vorlin::internal {

// Fails at the first of the first `count` edges that closes a cycle, if one
// does: "edge U-V is given twice" or "edge U-V closes a cycle". Only faulty
// input comes here, so the edges' own path keeps no union-find.
void fail_at_first_cycle(const EdgeList& edges, std::size_t count, const std::string& name);

// Fails when the reader found the edges to name too many vertices: at the
// first cycle among the edges before that, or else at that fault.
void fail_if_too_many_vertices(const EdgeList& edges, const std::string& name);

}  // namespace vorlin::internal

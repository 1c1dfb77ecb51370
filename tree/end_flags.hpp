// The ends of an EndSet (util/end_set.hpp) as a flag for each dense vertex
// of a built tree, which the search's walks consult.
#pragma once

#include <cstdint>
#include <vector>

#include "tree/fill_vector.hpp"
#include "tree/sum_width.hpp"
#include "tree/tree.hpp"
#include "util/end_set.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

struct EndFlags {
  // flag[v] != 0 when dense vertex v is an end; empty where every vertex is
  // one, and the search takes its usual way.
  FillVector<std::uint8_t> flag;
  VertexCount count = 0;  // distinct ends
  VertexId smallest = 0;  // the smallest end's input id, 0 for none
};

// O(n) on `threads` threads, a log factor more for ids listed too sparse
// for their bits. Throws UnknownEnd when a listed id is no vertex. Precondition: `ends` restricts
// them (its kind is not every, which needs no flags).
EndFlags end_flags(const BuiltTree& tree, const EndSet& ends, int threads);

}  // namespace vorlin::internal::inline VORLIN_SUMS

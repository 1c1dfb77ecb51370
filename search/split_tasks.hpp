// How a component is split: its centroid removed and the pairs through it
// found, then each piece it leaves split the same way, a large one, when
// several threads run, by whichever thread of the team takes it from a pool.
#pragma once

#include <cstdint>

#include "search/state.hpp"
#include "tree/sum_width.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// Splits the component entered at `entry`, whose sizes, rooted there, S
// holds, on search_threads threads when its pieces are large enough to be
// worth them, else on the calling thread alone. What it finds for each
// question is added to found[k], k its place in `by_length`, once all
// threads are done.
// Value is the table's value type: SmallestVertex, or VertexAndCount when
// counting (path_values.hpp).
template <class Value>
void split_on_threads(Vertex entry, FoundPairs* found);

}  // namespace vorlin::internal::VORLIN_SUMS

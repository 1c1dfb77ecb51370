#include "lib/plain_columns.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>

#include "util/quantities.hpp"
#include "util/tuning.hpp"

namespace vorlin::internal {

bool plain_columns(const EdgeColumns& edges, int threads) {
  const std::size_t count = edges.size();
  // n = count + 1 must be a vertex count.
  if (count == 0 || count > static_cast<std::size_t>(std::numeric_limits<VertexCount>::max()) - 1) {
    return false;
  }
  const auto top = static_cast<VertexId>(count + 1);
  const auto last = static_cast<std::int64_t>(count);
  // Each edge's test without a branch, so that the pass keeps to the speed
  // of reading the columns.
  int plain = 1;
#pragma omp parallel for num_threads(threads) schedule(static) reduction(& : plain) \
    if (threads > 1 && count >= tuning.parallel_scan_vertices)
  for (std::int64_t i = 0; i < last; ++i) {
    const Edge e = edges[static_cast<std::size_t>(i)];
    plain &= static_cast<int>((e.u >= 1) & (e.v >= 1) & (e.u <= top) & (e.v <= top) & (e.u != e.v) &
                              fits_32_bits(e.w));
  }
  return plain != 0;
}

}  // namespace vorlin::internal

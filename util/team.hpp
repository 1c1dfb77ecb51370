// Sharing a pass among the threads of an OpenMP team: each thread's run of
// the items, and the point where every thread has counted its run and one
// of them sums the counts for all.
#pragma once

#include <omp.h>

#include <cstddef>

namespace vorlin::internal {

// Items [first, last) of a pass over `size` items, in order.
struct Share {
  std::size_t first;
  std::size_t last;
};

// Thread t's run of `size` items shared by a team of `team`: runs in thread
// order, none more than one item longer than another.
inline Share share_of(std::size_t size, std::size_t t, std::size_t team) {
  return {size * t / team, size * (t + 1) / team};
}

// The calling thread's run, inside a parallel region.
inline Share my_share(std::size_t size) {
  return share_of(size, static_cast<std::size_t>(omp_get_thread_num()),
                  static_cast<std::size_t>(omp_get_num_threads()));
}

// Inside a parallel region: waits until every thread of the team has come
// here, then runs `fn` on one of them while the rest wait for it to end.
template <class Fn>
void once_all_arrive(Fn&& fn) {
#pragma omp barrier
#pragma omp single
  fn();
}

// Turns counts[1..team] into running sums, so that counts[t] is where
// thread t's part starts and counts[team] the total (counts[0] is 0).
template <class Count>
void running_sums(Count* counts, std::size_t team) {
  for (std::size_t i = 1; i <= team; ++i) counts[i] += counts[i - 1];
}

}  // namespace vorlin::internal

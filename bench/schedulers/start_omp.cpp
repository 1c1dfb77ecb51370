// Starts a libgomp team of THREADS threads that does nothing, and ends: the
// start-up a run of the program pays for its first parallel region.
//
//   scheduler-start-omp THREADS
#include <cstdlib>

// As the program: libgomp reads its environment in a constructor of its
// own, which this one precedes only when linked statically (a shared
// library's constructors run before the program's), so
// bench/compare_schedulers.sh sets the variable itself as well.
[[gnu::constructor(101)]] void prefer_sleeping_threads() {
  setenv("OMP_WAIT_POLICY", "PASSIVE", 0);
}

int main(int argc, char** argv) {
  const int threads = argc > 1 ? std::atoi(argv[1]) : 1;
  int sink = 0;
#pragma omp parallel num_threads(threads) reduction(+ : sink)
  sink += 1;
  return sink == threads ? 0 : 1;
}

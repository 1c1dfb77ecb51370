// Starts a libgomp team of THREADS threads that does nothing, and ends: the
// start-up a run of the program pays for its first parallel region.
//
//   scheduler-start-omp THREADS
#include <cstdlib>

int main(int argc, char** argv) {
  const int threads = argc > 1 ? std::atoi(argv[1]) : 1;
  setenv("OMP_WAIT_POLICY", "PASSIVE", 0);  // as the program
  int sink = 0;
#pragma omp parallel num_threads(threads) reduction(+ : sink)
  sink += 1;
  return sink == threads ? 0 : 1;
}

// Starts an arena of THREADS threads and a task group whose THREADS tasks
// wait for each other, so that every worker has really started, and ends:
// oneTBB's counterpart of a first parallel region.
//
//   scheduler-start-tbb THREADS
#include <tbb/global_control.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <atomic>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  const int threads = argc > 1 ? std::atoi(argv[1]) : 1;
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
  tbb::task_arena arena(threads);
  std::atomic<int> arrived{0};
  arena.execute([&] {
    tbb::task_group g;
    for (int i = 0; i < threads; ++i)
      g.run([&] {
        arrived.fetch_add(1);
        while (arrived.load() < threads) std::this_thread::yield();
      });
    g.wait();
  });
  return arrived.load() == threads ? 0 : 1;
}

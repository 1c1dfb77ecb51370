// OpenMP tasks (libgomp) against oneTBB for the search's pattern, in one
// process so that only the schedulers differ: a warm empty team, the
// recursive split into pieces (bench/schedulers/workload.hpp) and a flat
// loop over ranges, each on 1 to 15 threads. bench/compare_schedulers.sh
// runs it; bench/HISTORY.md has the figures.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/schedulers/workload.hpp"

namespace {

using sched::Piece;

// Whether one scheduled split of n units leaves the cells a serial one does:
// run once before the timing, so that a scheduler that lost or doubled a
// piece cannot report a time.
template <class Split>
bool splits_as_serial(std::uint32_t n, Split&& split) {
  std::vector<std::uint32_t> serial(n, 1), scheduled(n, 1);
  sched::split_inline(serial.data(), Piece{0, n});
  split(scheduled.data());
  return serial == scheduled;
}

// --- Warm empty team.

void omp_empty_region(benchmark::State& state) {
  const auto t = static_cast<int>(state.range(0));
  int sink = 0;
  for (auto _ : state) {
#pragma omp parallel num_threads(t)
    benchmark::DoNotOptimize(sink);
  }
}

void omp_empty_tasks(benchmark::State& state) {
  const auto t = static_cast<int>(state.range(0));
  for (auto _ : state) {
#pragma omp parallel num_threads(t)
#pragma omp master
#pragma omp taskgroup
    for (int i = 0; i < t; ++i) {
#pragma omp task
      benchmark::ClobberMemory();
    }
  }
}

void tbb_empty_group(benchmark::State& state) {
  const auto t = static_cast<int>(state.range(0));
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, t);
  tbb::task_arena arena(t);
  arena.execute([&] {
    for (auto _ : state) {
      tbb::task_group g;
      for (int i = 0; i < t; ++i) g.run([] { benchmark::ClobberMemory(); });
      g.wait();
    }
  });
}

// --- The recursive split: all tasks in one group, made by whichever thread
// splits their parent, as the search makes them.

void omp_split(std::uint32_t* cells, Piece p) {
  sched::walk(cells, p);
  // Pieces gathered first: a task made inside a lambda would share the
  // lambda's captures, gone when it returns.
  Piece pieces[sched::kMaxPieces];
  std::uint32_t count = 0;
  sched::for_each_piece(p, [&](Piece q) { pieces[count++] = q; });
  for (std::uint32_t i = 0; i < count; ++i) {
    const Piece q = pieces[i];
    if (q.size >= sched::kCutoff) {
#pragma omp task firstprivate(cells, q)
      omp_split(cells, q);
    } else {
      sched::split_inline(cells, q);
    }
  }
}

void omp_tasks(benchmark::State& state) {
  const auto t = static_cast<int>(state.range(0));
  const auto n = static_cast<std::uint32_t>(state.range(1));
  const auto run = [&](std::uint32_t* cells) {
#pragma omp parallel num_threads(t)
#pragma omp master
#pragma omp taskgroup
    omp_split(cells, Piece{0, n});
  };
  if (!splits_as_serial(n, run)) state.SkipWithError("cells differ from a serial split");
  std::vector<std::uint32_t> cells(n, 1);
  for (auto _ : state) run(cells.data());
}

void tbb_split(tbb::task_group& g, std::uint32_t* cells, Piece p) {
  sched::walk(cells, p);
  sched::for_each_piece(p, [&g, cells](Piece q) {
    if (q.size >= sched::kCutoff) {
      g.run([&g, cells, q] { tbb_split(g, cells, q); });
    } else {
      sched::split_inline(cells, q);
    }
  });
}

void tbb_tasks(benchmark::State& state) {
  const auto t = static_cast<int>(state.range(0));
  const auto n = static_cast<std::uint32_t>(state.range(1));
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, t);
  tbb::task_arena arena(t);
  const auto run = [&](std::uint32_t* cells) {
    arena.execute([&] {
      tbb::task_group g;
      tbb_split(g, cells, Piece{0, n});
      g.wait();
    });
  };
  if (!splits_as_serial(n, run)) state.SkipWithError("cells differ from a serial split");
  std::vector<std::uint32_t> cells(n, 1);
  for (auto _ : state) run(cells.data());
}

// --- The flat loop: 64 ranges, one at a time to whichever thread is free.

constexpr std::uint32_t kRanges = 64;

void omp_loop(benchmark::State& state) {
  const auto t = static_cast<int>(state.range(0));
  const auto n = static_cast<std::size_t>(state.range(1));
  std::vector<std::uint32_t> cells(n, 1);
  for (auto _ : state) {
#pragma omp parallel for num_threads(t) schedule(dynamic, 1)
    for (std::uint32_t i = 0; i < kRanges; ++i)
      sched::walk(cells.data(), sched::range_of(n, kRanges, i));
  }
  benchmark::DoNotOptimize(cells.data());
}

void tbb_loop(benchmark::State& state) {
  const auto t = static_cast<int>(state.range(0));
  const auto n = static_cast<std::size_t>(state.range(1));
  std::vector<std::uint32_t> cells(n, 1);
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, t);
  tbb::task_arena arena(t);
  for (auto _ : state) {
    arena.execute([&] {
      tbb::parallel_for(
          tbb::blocked_range<std::uint32_t>(0, kRanges, 1),
          [&](const tbb::blocked_range<std::uint32_t>& r) {
            for (std::uint32_t i = r.begin(); i != r.end(); ++i)
              sched::walk(cells.data(), sched::range_of(n, kRanges, i));
          },
          tbb::simple_partitioner());
    });
  }
  benchmark::DoNotOptimize(cells.data());
}

const std::vector<std::int64_t> kThreads = {1, 2, 4, 8, 15};

void threads_only(benchmark::internal::Benchmark* b) {
  b->ArgNames({"threads"});
  for (auto t : kThreads) b->Args({t});
  b->UseRealTime()->Unit(benchmark::kMicrosecond);
}

void threads_and_size(benchmark::internal::Benchmark* b) {
  b->ArgNames({"threads", "size"});
  for (std::int64_t n : {100'000, 1'000'000})
    for (auto t : kThreads) b->Args({t, n});
  b->UseRealTime()->Unit(benchmark::kMicrosecond);
}

void threads_and_cells(benchmark::internal::Benchmark* b) {
  b->ArgNames({"threads", "size"});
  for (std::int64_t n : {1'000'000, 10'000'000})
    for (auto t : kThreads) b->Args({t, n});
  b->UseRealTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(omp_empty_region)->Apply(threads_only);
BENCHMARK(omp_empty_tasks)->Apply(threads_only);
BENCHMARK(tbb_empty_group)->Apply(threads_only);
BENCHMARK(omp_tasks)->Apply(threads_and_size);
BENCHMARK(tbb_tasks)->Apply(threads_and_size);
BENCHMARK(omp_loop)->Apply(threads_and_cells);
BENCHMARK(tbb_loop)->Apply(threads_and_cells);

}  // namespace

int main(int argc, char** argv) {
  // libgomp has read its environment before main (and, linked dynamically,
  // before any constructor here), so the wait policy is the caller's to set.
  if (std::getenv("OMP_WAIT_POLICY") == nullptr)
    std::fputs("note: OMP_WAIT_POLICY unset, libgomp's idle threads spin before sleeping\n",
               stderr);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

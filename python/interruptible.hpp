// Long work that Ctrl-C stops. Python runs its signal handlers on the main
// thread alone, between bytecodes, so a C++ call that keeps the main thread
// for seconds defers a Ctrl-C until it returns. On the main thread the work
// therefore runs on another thread, kept for such work, and the main
// thread, without the GIL but for a moment every kSignalPoll, runs the
// handlers that are due (PyErr_CheckSignals). When one raises
// (KeyboardInterrupt for Ctrl-C), the work is told to stop through its flag
// and waited for, and the handler's exception is raised in place of the
// work's result or fault. On any other thread, where no handler ever runs,
// and for work too short to be worth handing over (a thread of its own
// for each, with the OpenMP team the work started on it, cost about
// 0.1 ms), the work runs in place without the GIL.
#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace vorlin::internal::python {

// Short enough that a stop is asked for well within 0.1 s of the signal.
constexpr std::chrono::milliseconds kSignalPoll{25};

// Whether this is the thread Python runs signal handlers on.
bool on_main_thread();

// Runs `job` on the one thread that does the main thread's long work, kept
// for the life of the process (made anew in a fork's child): the OpenMP
// team a search starts there, and the search's tables on each of the
// team's threads, serve the next search too. A thread of its own for each
// call started a team of new threads each time, whose tables were made,
// and their fresh pages touched, again. Returns at once. Precondition:
// called from the main thread alone, never while a job runs.
void run_on_work_thread(std::function<void()> job);

// work(stop) without the GIL, stopped early as above unless `long_work` is
// false. `work` returns a value.
template <class Work>
std::invoke_result_t<Work&, const std::atomic<bool>&> interruptibly(Work work, bool long_work) {
  namespace py = pybind11;
  using Result = std::invoke_result_t<Work&, const std::atomic<bool>&>;
  std::atomic<bool> stop{false};
  if (!long_work || !on_main_thread()) {
    const py::gil_scoped_release unlocked;
    return work(stop);
  }
  const auto task = std::make_shared<std::packaged_task<Result()>>([&] { return work(stop); });
  std::future<Result> result = task->get_future();
  std::optional<py::error_already_set> raised;
  {
    const py::gil_scoped_release unlocked;
    run_on_work_thread([task] { (*task)(); });
    while (result.wait_for(kSignalPoll) == std::future_status::timeout) {
      const py::gil_scoped_acquire locked;
      if (PyErr_CheckSignals() != 0) {
        raised.emplace();  // takes the handler's exception, which needs the GIL
        stop.store(true);
        break;
      }
    }
    result.wait();
  }
  if (raised) throw std::move(*raised);
  return result.get();
}

}  // namespace vorlin::internal::python

// Long work that Ctrl-C stops. Python runs its signal handlers on the main
// thread alone, between bytecodes, so a C++ call that keeps the main thread
// for seconds defers a Ctrl-C until it returns. On the main thread the work
// therefore runs on a thread of its own, and the main thread, without the
// GIL but for a moment every kSignalPoll, runs the handlers that are due
// (PyErr_CheckSignals). When one raises (KeyboardInterrupt for Ctrl-C), the
// work is told to stop through its flag and waited for, and the handler's
// exception is raised in place of the work's result or fault. On any other
// thread, where no handler ever runs, and for work too short to be worth a
// thread of its own (starting one, with the OpenMP team the work starts on
// it, costs about 0.1 ms), the work runs in place without the GIL.
#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace vorlin::internal::python {

// Short enough that a stop is asked for well within 0.1 s of the signal.
constexpr std::chrono::milliseconds kSignalPoll{25};

// Whether this is the thread Python runs signal handlers on.
bool on_main_thread();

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
  std::packaged_task<Result()> task([&] { return work(stop); });
  std::future<Result> result = task.get_future();
  std::optional<py::error_already_set> raised;
  {
    const py::gil_scoped_release unlocked;
    std::thread worker(std::move(task));
    while (result.wait_for(kSignalPoll) == std::future_status::timeout) {
      const py::gil_scoped_acquire locked;
      if (PyErr_CheckSignals() != 0) {
        raised.emplace();  // takes the handler's exception, which needs the GIL
        stop.store(true);
        break;
      }
    }
    worker.join();
  }
  if (raised) throw std::move(*raised);
  return result.get();
}

}  // namespace vorlin::internal::python

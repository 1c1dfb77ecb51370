#include "python/interruptible.hpp"

#include <Python.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace vorlin::internal::python {
namespace {

// A thread that runs one job after another, as they are handed to it.
class WorkThread {
 public:
  WorkThread() : thread_([this] { serve(); }) {}

  void run(std::function<void()> job) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      job_ = std::move(job);
    }
    handed_.notify_one();
  }

 private:
  [[noreturn]] void serve() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        handed_.wait(lock, [this] { return job_ != nullptr; });
        job = std::move(job_);
        job_ = nullptr;
      }
      job();
    }
  }

  std::mutex mutex_;
  std::condition_variable handed_;
  std::function<void()> job_;  // null while none is waiting
  std::thread thread_;         // last: it starts serving at once
};

}  // namespace

void run_on_work_thread(std::function<void()> job) {
  // Never destroyed: the thread waits for jobs until the process ends. A
  // fork's child has none of the parent's threads, and makes its own.
  static WorkThread* thread = nullptr;
  static pid_t owner = 0;
  if (thread == nullptr || owner != ::getpid()) {
    thread = new WorkThread();
    owner = ::getpid();
  }
  thread->run(std::move(job));
}

bool on_main_thread() {
  // Asked each time rather than kept: after a fork from another thread, the
  // child's main thread is the one that forked.
  const unsigned long main = pybind11::module_::import("threading")
                                 .attr("main_thread")()
                                 .attr("ident")
                                 .cast<unsigned long>();
  return PyThread_get_thread_ident() == main;
}

}  // namespace vorlin::internal::python

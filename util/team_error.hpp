// The first exception thrown on the threads of an OpenMP team, kept to be
// thrown again on the calling thread once the team is done: an exception
// may not leave a parallel region or a task, and one that tried would end
// the process (std::terminate) instead of reaching main's "out of memory".
#pragma once

#include <exception>
#include <mutex>

namespace vorlin::internal {

class TeamError {
 public:
  // Runs `fn`, keeping what it throws if nothing was kept before.
  template <class Fn>
  void run(Fn&& fn) noexcept {
    try {
      fn();
    } catch (...) {
      const std::lock_guard<std::mutex> hold(lock_);
      if (!first_) first_ = std::current_exception();
    }
  }

  // Throws what was kept, if anything, and forgets it. Call once the team
  // is done.
  void rethrow() {
    std::exception_ptr kept;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      kept = first_;
      first_ = nullptr;
    }
    if (kept) std::rethrow_exception(kept);
  }

 private:
  std::mutex lock_;
  std::exception_ptr first_;
};

}  // namespace vorlin::internal

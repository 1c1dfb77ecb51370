// A loop whose items the whole team shares: from outside the search's team,
// on a team of its own; from inside it (a large component split while the
// pieces of the tree are being split), by the calling thread and whichever
// threads of the team come free while it runs. A component that large would
// otherwise keep one thread walking it while the others, done with their
// own pieces, wait.
#pragma once

#include <atomic>
#include <cstddef>

#include "search/state.hpp"
#include "tree/sum_width.hpp"
#include "util/team_error.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// The items of a loop in play, taken one at a time by whoever runs it.
class SharedLoop {
 public:
  template <class Fn>
  SharedLoop(std::size_t count, const Fn& fn)
      : count_(count),
        fn_(&fn),
        call_([](const void* f, std::size_t i) { (*static_cast<const Fn*>(f))(i); }) {}

  // Runs items until none is left.
  void work() {
    for (std::size_t i = next_.fetch_add(1, std::memory_order_relaxed); i < count_;
         i = next_.fetch_add(1, std::memory_order_relaxed)) {
      call_(fn_, i);
    }
  }

  std::size_t size() const { return count_; }

  // Whether an item is left to take. Once none is, a thread that joined
  // would only leave again: those that did, taking the pool's lock each
  // time, kept the free threads from the pieces waiting while the loop's
  // last items ran.
  bool has_items() const { return next_.load(std::memory_order_relaxed) < count_; }

  // Helpers inside work(), counted in by the pool under its lock while the
  // loop is open, and out once their last item is done.
  std::atomic<int> helpers{0};

  // Counts a helper out; the last one wakes the thread whose loop it is,
  // which may be waiting for it.
  void leave() {
    if (helpers.fetch_sub(1, std::memory_order_release) == 1) helpers.notify_all();
  }

  // Waits until no helper is inside work().
  void wait_for_helpers() const {
    for (int inside = helpers.load(std::memory_order_acquire); inside != 0;
         inside = helpers.load(std::memory_order_acquire)) {
      helpers.wait(inside, std::memory_order_acquire);
    }
  }

 private:
  std::atomic<std::size_t> next_{0};
  std::size_t count_;
  const void* fn_;
  void (*call_)(const void*, std::size_t);
};

// Whether the calling thread splits pieces for the search's pool of
// threads, whose free threads a shared loop can have.
bool in_search_pool();

// Runs `loop` on the calling thread and the free threads of the pool, and
// returns once every item has run. Precondition: in_search_pool().
void run_in_pool(SharedLoop& loop);

// Calls fn(i) for every i of [0, count), on the team as above; what an
// item throws is thrown again once all have run.
template <class Fn>
void team_loop(std::size_t count, Fn&& fn) {
  TeamError errors;
  const auto item = [&errors, &fn](std::size_t i) { errors.run([&fn, i] { fn(i); }); };
  if (in_search_pool()) {
    SharedLoop loop(count, item);
    run_in_pool(loop);
  } else {
#pragma omp parallel for num_threads(search_threads) schedule(dynamic, 1)
    for (std::size_t i = 0; i < count; ++i) item(i);
  }
  errors.rethrow();
}

}  // namespace vorlin::internal::VORLIN_SUMS

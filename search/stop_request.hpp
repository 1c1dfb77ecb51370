// A caller's way to end a long search early (a Ctrl-C in Python, a deadline
// in a server): the caller sets a flag of its own from any thread, and the
// search, which reads it before each component it splits and each question
// it matches at a centroid, leaves the rest of its work undone. The answers
// of a stopped search are incomplete, so `solve` throws SearchStopped rather
// than return them; the tree the caller holds is untouched, and the next
// `load` starts afresh.
#pragma once

#include <atomic>
#include <exception>

namespace vorlin::internal {

// The flag the search under way watches, or nullptr. Written only while no
// search runs (the threads of a search start after it is set), so a plain
// pointer; the flag itself is the caller's atomic.
inline const std::atomic<bool>* stop_flag = nullptr;

// Whether the caller asked the search under way to stop. A relaxed load: a
// stop seen one component late costs nothing but that component.
inline bool stop_asked() {
  return stop_flag != nullptr && stop_flag->load(std::memory_order_relaxed);
}

struct SearchStopped : std::exception {
  const char* what() const noexcept override { return "the search was stopped on request"; }
};

// Watches `flag` (may be nullptr) for as long as it lives.
class WatchedStop {
 public:
  explicit WatchedStop(const std::atomic<bool>* flag) { stop_flag = flag; }
  ~WatchedStop() { stop_flag = nullptr; }
  WatchedStop(const WatchedStop&) = delete;
  WatchedStop& operator=(const WatchedStop&) = delete;
};

}  // namespace vorlin::internal

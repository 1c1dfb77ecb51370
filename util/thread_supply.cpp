#include "util/thread_supply.hpp"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vorlin::internal {

int usable_processors() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 1;
  return std::max(CPU_COUNT(&cpus), 1);
}

int threads_for(int requested) {
  return requested > 0 ? requested : usable_processors();
}

std::size_t stack_bytes_of(std::string_view text) {
  std::size_t at = 0;
  const auto skip_space = [&] {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  };
  skip_space();
  std::uint64_t value = 0;
  const std::size_t digits_from = at;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
    if (value > (std::uint64_t{1} << 40)) return 0;
  }
  if (at == digits_from) return 0;
  skip_space();
  unsigned shift = 10;
  if (at < text.size()) {
    switch (std::toupper(static_cast<unsigned char>(text[at]))) {
      case 'B':
        shift = 0;
        break;
      case 'K':
        shift = 10;
        break;
      case 'M':
        shift = 20;
        break;
      case 'G':
        shift = 30;
        break;
      default:
        return 0;
    }
    ++at;
    skip_space();
  }
  if (at != text.size()) return 0;
  return static_cast<std::size_t>(value << shift);
}

bool under_thread_limits() {
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA, RLIMIT_NPROC}) {
    rlimit limit{};
    if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return true;
  }
  return false;
}

namespace {

// The probe's threads wait here until every one is made, so that they are
// held at once, as a team's are.
struct Gate {
  std::mutex lock;
  std::condition_variable opened;
  bool open = false;
};

void* wait_at_gate(void* arg) {
  Gate& gate = *static_cast<Gate*>(arg);
  std::unique_lock<std::mutex> hold(gate.lock);
  gate.opened.wait(hold, [&] { return gate.open; });
  return nullptr;
}

}  // namespace

namespace {

// What a thread's stack costs in address space, as the system makes it.
std::size_t stack_cost(std::size_t stack_bytes) {
  if (stack_bytes == 0) {
    // glibc's default: the stack limit, when it has one.
    rlimit limit{};
    stack_bytes = std::size_t{8} << 20;
    if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
      stack_bytes = static_cast<std::size_t>(limit.rlim_cur);
    }
  }
  // A guard page, the thread's own variables, the runtime's record of it.
  return stack_bytes + (std::size_t{64} << 10);
}

}  // namespace

int threads_to_be_had(int wanted, std::size_t stack_bytes) {
  // The stacks may take an eighth of a limit on the address space or the
  // data: the rest is the tables', which are made after them. Taking all
  // the threads that could be made would leave the run none.
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) continue;
    const std::uint64_t room = static_cast<std::uint64_t>(limit.rlim_cur) / 8;
    const std::uint64_t fit = 1 + room / stack_cost(stack_bytes);
    if (fit < static_cast<std::uint64_t>(wanted)) wanted = static_cast<int>(fit);
  }
  if (wanted <= 1) return 1;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return 1;
  if (stack_bytes > 0) pthread_attr_setstacksize(&attributes, stack_bytes);
  Gate gate;
  std::vector<pthread_t> made;
  try {
    made.reserve(static_cast<std::size_t>(wanted - 1));
    for (int i = 1; i < wanted; ++i) {
      pthread_t thread;
      if (pthread_create(&thread, &attributes, wait_at_gate, &gate) != 0) break;
      made.push_back(thread);
    }
  } catch (...) {  // no room even for the list: what was made is let go below
  }
  pthread_attr_destroy(&attributes);
  {
    const std::lock_guard<std::mutex> hold(gate.lock);
    gate.open = true;
  }
  gate.opened.notify_all();
  for (const pthread_t thread : made) pthread_join(thread, nullptr);
  return static_cast<int>(made.size()) + 1;
}

}  // namespace vorlin::internal

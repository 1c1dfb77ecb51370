#include "util/whole_pages.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace vorlin::internal {
namespace {

// Both are hints only: pages that stay, or stay unfaulted, cost time or
// memory, never a result.
void advise_whole_pages(const void* from, const void* to, int advice) {
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(from) + page - 1) & ~(page - 1);
  const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(to) & ~(page - 1);
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, advice);
}

}  // namespace

void release_pages(const void* from, const void* to) {
  advise_whole_pages(from, to, MADV_DONTNEED);
}

void fault_in_pages(void* from, void* to) {
#if defined(MADV_POPULATE_WRITE)
  advise_whole_pages(from, to, MADV_POPULATE_WRITE);
#else
  (void)from;
  (void)to;
#endif
}

}  // namespace vorlin::internal

#include "util/release_pages.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace vorlin {

void release_pages(const void* from, const void* to) {
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(from) + page - 1) & ~(page - 1);
  const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(to) & ~(page - 1);
  if (first >= last) return;
  // Only a hint: pages that stay are merely memory that stays.
  madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace vorlin

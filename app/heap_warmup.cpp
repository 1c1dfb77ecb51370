#include "app/heap_warmup.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace vorlin {

void warm_heap(std::size_t bytes) {
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  if (bytes < kHuge) return;
  void* block = std::malloc(bytes + kHuge);
  if (block == nullptr) return;
  // madvise wants page-aligned ranges; huge pages want 2 MiB-aligned ones.
  const auto start = (reinterpret_cast<std::uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
  const std::size_t length = bytes & ~(kHuge - 1);
  char* const aligned = reinterpret_cast<char*>(start);
  madvise(aligned, length, MADV_HUGEPAGE);
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // A write per page faults it in; with huge pages, one in 512 faults.
  for (std::size_t at = 0; at < length; at += page) {
    reinterpret_cast<volatile char*>(aligned)[at] = 0;
  }
  std::free(block);
}

}  // namespace vorlin

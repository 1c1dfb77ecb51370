#include "lib/heap_warmup.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace vorlin::internal {

void warm_heap(std::size_t bytes) {
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  if (bytes < kHuge) return;
  // Whole huge pages, rounded up: a part page would be faulted 4 KiB at a time.
  // Blocks past malloc's mmap threshold (main and prepare_heap set it at
  // 1 GiB) would be
  // unmapped when freed, taking the mark with them.
  if (bytes > (std::size_t{1} << 30) - 2 * kHuge) bytes = (std::size_t{1} << 30) - 2 * kHuge;
  const std::size_t length = (bytes + kHuge - 1) & ~(kHuge - 1);
  void* block = std::malloc(length + kHuge);
  if (block == nullptr) return;
  // madvise wants page-aligned ranges; huge pages want 2 MiB-aligned ones.
  const auto start = (reinterpret_cast<std::uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
  char* const aligned = reinterpret_cast<char*>(start);
  madvise(aligned, length, MADV_HUGEPAGE);
  // Keep the part below the first huge page allocated and give back the
  // rest: the run's tables are then carved from the warmed pages rather than
  // from the stretch before them, which would be faulted 4 KiB at a time.
  // The part kept is never touched, so it costs no memory; it is held for
  // the life of the process. (glibc shrinks a block where it is.) Faulting
  // the pages in here, before the tables are made, was measured too: no
  // faster (bench/HISTORY.md, "Heap and huge pages"), and it made memory
  // follow the file's claimed size rather than use.
  const std::size_t head = start - reinterpret_cast<std::uintptr_t>(block);
  void* const kept = head < 64 ? nullptr : std::realloc(block, head);
  if (kept == nullptr) {
    std::free(block);
    return;
  }
  static void* held = nullptr;  // reachable, so never taken for a leak
  std::free(held);
  held = kept;
}

}  // namespace vorlin::internal

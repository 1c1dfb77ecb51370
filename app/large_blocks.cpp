// The program's operator new and delete: blocks of 256 MiB and more are
// mapped on their own and marked for transparent huge pages, and unmapped
// when deleted; the rest is malloc's. malloc would map such blocks too,
// unmarked, so that a table of gigabytes was faulted in 4 KiB at a time (2.7
// million faults, 10 to 12 s of system time for 10^8 vertices), and the heap
// warm-up (heap_warmup.hpp) cannot mark blocks that malloc maps. Unmapped
// when deleted, their memory goes back to the system as malloc's would.
//
// Linked into the program alone: the sanitizers' builds keep their own
// operator new, which checks every block.
#include <sys/mman.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

// clang tells its sanitizers only through __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VORLIN_UNDER_SANITIZER 1
#endif
#endif

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && !defined(VORLIN_UNDER_SANITIZER)

namespace {

// From 64 MiB, the tables of 10^7 vertices were mapped too: their peak fell
// by a seventh on random trees but rose by up to a tenth on a path, whose
// record buffers, grown by doubling, no longer took the room that others had
// freed in the warmed heap. From 256 MiB only the tables of larger trees are
// (bench/HISTORY.md, "Heap and huge pages").
constexpr std::size_t kLarge = std::size_t{256} << 20;
constexpr std::size_t kHuge = std::size_t{2} << 20;

struct Mapping {
  std::uintptr_t start = 0;  // 0: a free entry
  std::size_t length = 0;
};

// The large blocks alive: few at any time (the run's largest tables), so a
// list that is searched only for pointers within the span of all of them.
class LargeBlocks {
 public:
  void* make(std::size_t size) {
    const std::size_t length = (size + kHuge - 1) & ~(kHuge - 1);
    const std::lock_guard<std::mutex> hold(lock_);
    Mapping* const entry = free_entry();
    if (entry == nullptr) return nullptr;
    // A 2 MiB-aligned start, so that every page of the block can be huge.
    void* const mapped =
        mmap(nullptr, length + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto base = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (base + kHuge - 1) & ~(kHuge - 1);
    if (start > base) munmap(mapped, start - base);
    const std::uintptr_t end = start + length;
    if (base + length + kHuge > end) munmap(reinterpret_cast<void*>(end), base + length + kHuge - end);
    madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    *entry = {start, length};
    if (start < low_.load(std::memory_order_relaxed)) low_.store(start, std::memory_order_relaxed);
    if (end > high_.load(std::memory_order_relaxed)) high_.store(end, std::memory_order_relaxed);
    return reinterpret_cast<void*>(start);
  }

  // Unmaps `p` and returns true if it is a large block.
  bool release(void* p) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    if (at < low_.load(std::memory_order_relaxed) || at >= high_.load(std::memory_order_relaxed)) {
      return false;
    }
    const std::lock_guard<std::mutex> hold(lock_);
    for (Mapping& entry : entries_) {
      if (entry.start != at) continue;
      munmap(p, entry.length);
      entry = {};
      return true;
    }
    return false;
  }

 private:
  Mapping* free_entry() {
    for (Mapping& entry : entries_) {
      if (entry.start == 0) return &entry;
    }
    return nullptr;  // the block is malloc's then
  }

  std::mutex lock_;
  std::array<Mapping, 64> entries_{};
  // The span of every large block made so far: a pointer outside it is
  // malloc's, with no lock taken.
  std::atomic<std::uintptr_t> low_{UINTPTR_MAX};
  std::atomic<std::uintptr_t> high_{0};
};

LargeBlocks& large_blocks() {
  static LargeBlocks blocks;  // made at the first allocation, never destroyed before it
  return blocks;
}

}  // namespace

void* operator new(std::size_t size) {
  if (size >= kLarge) {
    if (void* const p = large_blocks().make(size)) return p;
  }
  for (;;) {
    if (void* const p = std::malloc(size == 0 ? 1 : size)) return p;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void operator delete(void* p) noexcept {
  if (p == nullptr || large_blocks().release(p)) return;
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
  operator delete(p);
}

#endif

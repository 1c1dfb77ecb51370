// The program's operator new and delete: blocks of 256 MiB and more are
// mapped on their own and marked for transparent huge pages; the rest is
// malloc's. malloc would map such blocks too, unmarked, so that a table of
// gigabytes was faulted in 4 KiB at a time (2.7 million faults, 10 to 12 s of
// system time for 10^8 vertices), and the heap warm-up (heap_warmup.hpp)
// cannot mark blocks that malloc maps.
//
// A deleted block's pages are kept, faulted in already, for the blocks asked
// for next: the kernel clears every fresh page before it hands it over, and a
// run of 10^8 vertices makes and frees tables of 0.4 to 2.4 GB in turn, so
// that clearing pages took 11 % of its processor time. A block of 16 MiB or
// more is carved from the kept pages while they hold it; pages kept apart are
// moved together (mremap moves them without clearing or copying) for a block
// that no one of them holds, and a large block that they all cannot hold
// takes them all and fresh pages for the rest. Fresh pages are never taken
// while pages are kept: a smaller block that the kept pages cannot hold goes
// to malloc, and the kept pages go back to the system first. So the mapped
// pages, kept ones with them, never exceed what blocks alive at once have
// taken before, and none stays kept beside a block of 16 MiB or more that
// grows the heap (smaller blocks do not count: for them the program hands the
// kept pages back itself between stages, give_back_kept_pages() in
// large_blocks.hpp). Contents are not cleared:
// operator new promises none, and std::vector clears what it makes itself.
//
// Linked into the program (and its own test) alone: the sanitizers' builds
// keep their own operator new, which checks every block.
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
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

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && \
    !defined(VORLIN_UNDER_SANITIZER)

// The test builds this file with smaller sizes, so as to touch megabytes
// rather than gigabytes; the program takes these.
#ifndef VORLIN_LARGE_BLOCK_MIB
#define VORLIN_LARGE_BLOCK_MIB 256
#endif
#ifndef VORLIN_REUSED_BLOCK_MIB
#define VORLIN_REUSED_BLOCK_MIB 16
#endif

namespace {

// From 64 MiB, the tables of 10^7 vertices were mapped too: their peak fell
// by a seventh on random trees but rose by up to a tenth on a path, whose
// record buffers, grown by doubling, no longer took the room that others had
// freed in the warmed heap. From 256 MiB only the tables of larger trees are
// (bench/HISTORY.md, "Heap and huge pages").
constexpr std::size_t kLarge = std::size_t{VORLIN_LARGE_BLOCK_MIB} << 20;
// Smaller blocks are carved from kept pages too: the search of a large tree
// makes many of 16 to 240 MiB, which would otherwise grow the heap beside the
// kept pages. Below 16 MiB, a block's rounding to whole huge pages would
// waste too large a share of it.
constexpr std::size_t kReused = std::size_t{VORLIN_REUSED_BLOCK_MIB} << 20;
constexpr std::size_t kHuge = std::size_t{2} << 20;

struct Range {
  std::uintptr_t start = 0;  // 0: a free entry
  std::size_t length = 0;
};

void* address(std::uintptr_t at) {
  return reinterpret_cast<void*>(at);
}

// Fresh pages marked for huge pages, `length` bytes (whole huge pages) from
// a 2 MiB-aligned start, so that every page of the block can be huge; 0 if
// the system has none.
std::uintptr_t map_aligned(std::size_t length) {
  void* const mapped =
      mmap(nullptr, length + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return 0;
  const auto base = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t start = (base + kHuge - 1) & ~(kHuge - 1);
  if (start > base) munmap(mapped, start - base);
  const std::uintptr_t end = start + length;
  if (base + length + kHuge > end) munmap(address(end), base + length + kHuge - end);
  madvise(address(start), length, MADV_HUGEPAGE);
  return start;
}

// Moves the pages of [from, from + length) to `to`, where they keep what they
// hold; where that cannot be done, `to` gets fresh pages and the old ones go
// back to the system. False if `to` could get neither.
bool move_pages(std::uintptr_t from, std::size_t length, std::uintptr_t to) {
  if (mremap(address(from), length, length, MREMAP_MAYMOVE | MREMAP_FIXED, address(to)) !=
      MAP_FAILED) {
    return true;
  }
  // Pages kept from blocks mapped apart may lie in several mappings, and
  // older kernels move pages of one mapping at a time: halves are tried,
  // down to single huge pages.
  if (errno == EFAULT && length > kHuge) {
    const std::size_t half = (length / 2) & ~(kHuge - 1);
    const bool head = move_pages(from, half, to);
    return move_pages(from + half, length - half, to + half) && head;
  }
  munmap(address(from), length);
  // A failed move may have unmapped `to` already.
  if (mmap(address(to), length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
           0) == MAP_FAILED) {
    return false;
  }
  madvise(address(to), length, MADV_HUGEPAGE);
  return true;
}

// The mapped blocks alive and the pages kept: few at any time (the run's
// largest tables), so lists, searched for a deleted pointer only when it lies
// within the span of all mapped pages.
class LargeBlocks {
 public:
  // True once a block has been mapped: before, no pages are kept, and a
  // block under kLarge is malloc's without a lock taken.
  bool mapped_any() const { return high_.load(std::memory_order_relaxed) != 0; }

  // A block of at least `size` bytes, or null: it is malloc's then.
  void* make(std::size_t size) {
    // Past this, the rounding would wrap; malloc refuses such a size.
    if (size > SIZE_MAX - 2 * kHuge) return nullptr;
    const std::size_t length = (size + kHuge - 1) & ~(kHuge - 1);
    const std::lock_guard<std::mutex> hold(lock_);
    Range* const entry = free_entry(blocks_);
    // A block that malloc makes grows the heap: no pages are kept beside it.
    if (entry == nullptr) {
      give_back_kept();
      return nullptr;
    }
    std::uintptr_t start = carve(length);
    if (start == 0) {
      if (size < kLarge && kept_bytes_ < length) {
        give_back_kept();
        return nullptr;
      }
      start = map_aligned(length);
      if (start == 0 && kept_bytes_ > 0) {
        // Under a limit on address space, the kept pages may take the room
        // that the block needs.
        give_back_kept();
        start = map_aligned(length);
      }
      if (start == 0) return nullptr;
      if (!gather(start, length)) {
        munmap(address(start), length);
        give_back_kept();
        return nullptr;
      }
      if (start < low_.load(std::memory_order_relaxed))
        low_.store(start, std::memory_order_relaxed);
      if (start + length > high_.load(std::memory_order_relaxed)) {
        high_.store(start + length, std::memory_order_relaxed);
      }
    }
    *entry = {start, length};
    return address(start);
  }

  void give_back_all() {
    const std::lock_guard<std::mutex> hold(lock_);
    give_back_kept();
  }

  // Keeps the pages of `p` and returns true if it is a mapped block.
  bool release(void* p) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    if (at < low_.load(std::memory_order_relaxed) || at >= high_.load(std::memory_order_relaxed)) {
      return false;
    }
    const std::lock_guard<std::mutex> hold(lock_);
    for (Range& entry : blocks_) {
      if (entry.start != at) continue;
      keep(entry);
      entry = {};
      return true;
    }
    return false;
  }

 private:
  template <std::size_t N>
  static Range* free_entry(std::array<Range, N>& list) {
    for (Range& entry : list) {
      if (entry.start == 0) return &entry;
    }
    return nullptr;
  }

  // The start of `length` bytes cut from the front of the smallest kept
  // range that holds them, or 0.
  std::uintptr_t carve(std::size_t length) {
    Range* best = nullptr;
    for (Range& range : kept_) {
      if (range.start != 0 && range.length >= length &&
          (best == nullptr || range.length < best->length)) {
        best = &range;
      }
    }
    if (best == nullptr) return 0;
    const std::uintptr_t start = best->start;
    take_front(*best, length);
    return start;
  }

  // Fills [start, start + length) with kept pages, the longest ranges
  // first, until it is full or nothing is kept. False if the block was
  // left with a hole.
  bool gather(std::uintptr_t start, std::size_t length) {
    std::size_t filled = 0;
    bool whole = true;
    while (filled < length && kept_bytes_ > 0) {
      Range* longest = nullptr;
      for (Range& range : kept_) {
        if (range.start != 0 && (longest == nullptr || range.length > longest->length)) {
          longest = &range;
        }
      }
      if (longest == nullptr) break;
      const std::size_t moved = std::min(longest->length, length - filled);
      const std::uintptr_t from = longest->start;
      take_front(*longest, moved);
      whole = move_pages(from, moved, start + filled) && whole;
      filled += moved;
    }
    return whole;
  }

  void take_front(Range& range, std::size_t length) {
    kept_bytes_ -= length;
    range.length -= length;
    range.start = range.length == 0 ? 0 : range.start + length;
  }

  // Joined to a kept neighbour where there is one, so that a later block
  // can be carved across both without moving pages.
  void keep(Range block) {
    kept_bytes_ += block.length;
    for (Range& range : kept_) {
      if (range.start == 0) continue;
      if (range.start + range.length == block.start) {
        block.start = range.start;
        block.length += range.length;
        range = {};
      } else if (block.start + block.length == range.start) {
        block.length += range.length;
        range = {};
      }
    }
    Range* const entry = free_entry(kept_);
    if (entry != nullptr) {
      *entry = block;
      return;
    }
    munmap(address(block.start), block.length);
    kept_bytes_ -= block.length;
  }

  void give_back_kept() {
    for (Range& range : kept_) {
      if (range.start == 0) continue;
      munmap(address(range.start), range.length);
      range = {};
    }
    kept_bytes_ = 0;
  }

  std::mutex lock_;
  std::array<Range, 256> blocks_{};
  std::array<Range, 64> kept_{};
  std::size_t kept_bytes_ = 0;
  // The span of every page mapped so far: a pointer outside it is malloc's,
  // with no lock taken.
  std::atomic<std::uintptr_t> low_{UINTPTR_MAX};
  std::atomic<std::uintptr_t> high_{0};
};

LargeBlocks& large_blocks() {
  static LargeBlocks blocks;  // made at the first allocation, never destroyed before it
  return blocks;
}

}  // namespace

namespace vorlin::internal {

void give_back_kept_pages() {
  if (large_blocks().mapped_any()) large_blocks().give_back_all();
}

}  // namespace vorlin::internal

void* operator new(std::size_t size) {
  if (size >= kLarge || (size >= kReused && large_blocks().mapped_any())) {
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

#else

namespace vorlin::internal {

void give_back_kept_pages() {}

}  // namespace vorlin::internal

#endif

/*
 * Keeps one hook for the whole process; a later registration replaces the earlier.
 */
#include "util/kept_pages.hpp"

#include <atomic>

namespace vorlin::internal {
namespace {

std::atomic<void (*)()> registered{nullptr};

}  // namespace

void set_kept_pages_hand_back(void (*hand_back)()) {
  registered.store(hand_back, std::memory_order_release);
}

void hand_back_kept_pages() {
  // Loaded once, so the pointer tested is the one called.
  if (void (*const hand_back)() = registered.load(std::memory_order_acquire)) hand_back();
}

}  // namespace vorlin::internal

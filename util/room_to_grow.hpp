// Room in a growing table (a std::vector or std::string) for `extra` more
// elements: when it is full, its storage is remade at twice the capacity (or
// what `extra` needs) and the old storage's pages are dropped before the old
// block goes back to the heap. The heap keeps what is freed (app/main.cpp),
// and with several tables growing side by side no later block fits the holes
// the old ones leave: reading 10^7 named vertices, whose names, their starts,
// the index and the edges all grow at once, peaked at twice what they held.
#pragma once

#include <algorithm>
#include <cstddef>

#include "util/whole_pages.hpp"

namespace vorlin::internal {

template <typename Table>
void room_to_grow(Table& table, std::size_t extra = 1) {
  if (table.capacity() - table.size() >= extra) return;
  Table grown;
  grown.reserve(std::max(2 * table.capacity(), table.size() + extra));
  grown.assign(table.begin(), table.end());
  release_pages(table.data(), table.data() + table.capacity());
  table.swap(grown);
}

}  // namespace vorlin::internal

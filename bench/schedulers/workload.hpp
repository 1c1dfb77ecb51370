// The search's shape without the search: a component of SIZE units is
// walked once (every unit of its range touched), then its centroid removed,
// which leaves two to four pieces, the largest about half, the rest sharing
// the other half. Pieces below kCutoff units are split on the thread that
// found them, as the program does below its smallest task. Which units a
// piece holds depends on its place and size only, so every schedule touches
// each unit the same number of times and leaves the same cells.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sched {

inline constexpr std::uint32_t kCutoff = 1024;
inline constexpr std::uint32_t kMaxPieces = 4;

struct Piece {
  std::uint32_t offset;
  std::uint32_t size;
};

// The walk over a component: a read and a write of every unit, as the
// collecting walks touch every vertex.
inline void walk(std::uint32_t* cells, Piece p) {
  std::uint32_t* c = cells + p.offset;
  for (std::uint32_t i = 0; i < p.size; ++i) c[i] = c[i] * 3u + (i ^ p.size);
}

// Calls fn on each piece left when the first unit of P, its centroid, goes.
template <class Fn>
void for_each_piece(Piece p, Fn&& fn) {
  if (p.size <= 1) return;
  std::uint32_t rest = p.size - 1;
  std::uint32_t at = p.offset + 1;
  // Two to four pieces, chosen by a hash of the place so that runs agree.
  const std::uint32_t k = 2 + ((p.offset * 2654435761u) ^ p.size) % 3;
  const std::uint32_t first = rest / 2;
  fn(Piece{at, first});
  at += first;
  rest -= first;
  for (std::uint32_t i = 0; i < k - 1; ++i) {
    const std::uint32_t share = rest / (k - 1 - i);
    if (share > 0) fn(Piece{at, share});
    at += share;
    rest -= share;
  }
}

inline void split_inline(std::uint32_t* cells, Piece p) {
  walk(cells, p);
  for_each_piece(p, [cells](Piece q) { split_inline(cells, q); });
}

// The flat loops (the counting sorts' ranges, the dealing of records): the
// I-th of RANGES equal ranges of an array of N units, each walked once.
inline Piece range_of(std::size_t n, std::uint32_t ranges, std::uint32_t i) {
  const auto lo = static_cast<std::uint32_t>(n * i / ranges);
  const auto hi = static_cast<std::uint32_t>(n * (i + 1) / ranges);
  return Piece{lo, hi - lo};
}

}  // namespace sched

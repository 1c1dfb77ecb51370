// A run of lookups in a hashed table, each key's probe found and prefetched
// a few records ahead of its use, so that the key is hashed once for both.
#pragma once

#include <array>
#include <cstddef>

#include "tree/sum_width.hpp"

namespace vorlin::internal::inline VORLIN_SUMS {

// How many records ahead a table probe is prefetched.
inline constexpr std::size_t kProbeAhead = 8;

// Whether the search's hashed tables take each key's probe from a ring
// (for_each_probed) rather than hashing it for its prefetch and again for
// its use: with 64-bit weights. Trees of 64-bit weights whose sums are as
// far apart as their weights give each path a key, a table of a slot a
// path (10^7 random vertices, one thread: 3.8 -> 2.8 s); the narrow width
// keeps its loops as they were, which its direct arrays need (the same
// loops there took 4% more on weights 1..100).
inline constexpr bool kProbesInRing = VORLIN_LINK_WEIGHT_BITS == 64;

// Calls use(i, probe) for each i below `count` that wanted(i) holds, in
// order, with the probe of key_of(i) in `table`, whose keys are hashed.
template <class Table, class KeyOf, class Wanted, class Use>
[[gnu::always_inline]] inline void for_each_probed(const Table& table, std::size_t count,
                                                   KeyOf&& key_of, Wanted&& wanted, Use&& use) {
  using Probe = typename Table::Probe;
  const auto start = [&](std::size_t j) {
    if (!wanted(j)) return Probe{};
    const Probe p = table.probe(key_of(j));
    table.prefetch_at(p);
    return p;
  };
  std::array<Probe, kProbeAhead> ring{};
  for (std::size_t j = 0; j < kProbeAhead && j < count; ++j) ring[j] = start(j);
  for (std::size_t i = 0; i < count; ++i) {
    Probe& slot = ring[i % kProbeAhead];
    const Probe p = slot;
    if (i + kProbeAhead < count) slot = start(i + kProbeAhead);
    if (wanted(i)) use(i, p);
  }
}

}  // namespace vorlin::internal::VORLIN_SUMS

// Sorts entries by a 64-bit prefix on a team of threads: least significant
// digit first, a digit being 11 bits from the lowest in which the prefixes
// differ on, one stable pass for each (names such as "v1234567" share their
// first byte, and their digits' bytes differ in their low six bits only:
// five passes, where std::sort took 0.76 s for 10^7 on one thread,
// bench/HISTORY.md "Named vertices").
// Each pass counts each thread's run of the entries by the digit, and then
// every thread moves its run to where the counts say, in order, from one
// table to the other: the entries' and the caller's scratch, as large.
#pragma once

#include <omp.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "util/team.hpp"

namespace vorlin::internal {

// Sorts the `size` entries at `entries`, each with a member `prefix`, by
// it, stably, on `threads` threads, with `scratch` for as many; returns
// where they lie sorted, one or the other.
template <class Entry>
Entry* radix_sort_by_prefix(Entry* entries, Entry* scratch, std::size_t size, int threads) {
  if (size < 2) return entries;
  const auto team = static_cast<std::size_t>(std::max(threads, 1));
  std::uint64_t all_ones = ~std::uint64_t{0};
  std::uint64_t any_ones = 0;
  const auto entry_count = static_cast<std::int64_t>(size);
#pragma omp parallel for num_threads(static_cast<int>(team)) schedule(static) \
    reduction(& : all_ones) reduction(| : any_ones)
  for (std::int64_t i = 0; i < entry_count; ++i) {
    all_ones &= entries[static_cast<std::size_t>(i)].prefix;
    any_ones |= entries[static_cast<std::size_t>(i)].prefix;
  }
  const std::uint64_t differ = all_ones ^ any_ones;
  constexpr unsigned kBits = 11;
  constexpr std::size_t kDigits = std::size_t{1} << kBits;
  std::vector<std::array<std::size_t, kDigits>> at(team);
  // The lowest bit from `bit` on in which the prefixes differ, 64 for none.
  const auto differing_from = [differ](unsigned bit) {
    const std::uint64_t left = bit < 64 ? differ >> bit << bit : 0;
    return left == 0 ? 64u : static_cast<unsigned>(__builtin_ctzll(left));
  };
  for (unsigned shift = differing_from(0); shift < 64; shift = differing_from(shift + kBits)) {
    const Entry* const from = entries;
    Entry* const to = scratch;
#pragma omp parallel num_threads(static_cast <int>(team))
    {
      const auto t = static_cast<std::size_t>(omp_get_thread_num());
      const Share run = share_of(size, t, team);
      std::array<std::size_t, kDigits>& mine = at[t];
      mine.fill(0);
      for (std::size_t i = run.first; i < run.last; ++i) {
        ++mine[(from[i].prefix >> shift) & (kDigits - 1)];
      }
      once_all_arrive([&] {
        std::size_t sum = 0;
        for (std::size_t digit = 0; digit < kDigits; ++digit) {
          for (std::size_t r = 0; r < team; ++r) {
            const std::size_t count = at[r][digit];
            at[r][digit] = sum;
            sum += count;
          }
        }
      });
      for (std::size_t i = run.first; i < run.last; ++i) {
        to[mine[(from[i].prefix >> shift) & (kDigits - 1)]++] = from[i];
      }
    }
    std::swap(entries, scratch);
  }
  return entries;
}

}  // namespace vorlin::internal

// The bits set in a word, inline: the build's target has no population
// count instruction, and the builtin is then a call into the runtime for
// every word (3.5 % of the threaded reader's samples at 10^7 vertices).
#pragma once

#include <cstdint>

namespace vorlin::internal {

inline std::uint32_t ones(std::uint64_t word) {
  word -= (word >> 1) & 0x5555555555555555;
  word = (word & 0x3333333333333333) + ((word >> 2) & 0x3333333333333333);
  word = (word + (word >> 4)) & 0x0f0f0f0f0f0f0f0f;
  return static_cast<std::uint32_t>((word * 0x0101010101010101) >> 56);
}

}  // namespace vorlin::internal

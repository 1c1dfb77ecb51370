// White space as the C locale's isspace sees it, which is what separates
// the input's numbers.
#pragma once

#include <array>

namespace vorlin::internal {

constexpr bool is_space(char c) {
  return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// is_space as a table: one load per byte in the scanner's loops.
inline constexpr auto kSpaceTable = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = is_space(static_cast<char>(c));
  return table;
}();

inline bool is_space_fast(char c) {
  return kSpaceTable[static_cast<unsigned char>(c)];
}

}  // namespace vorlin::internal

// Numbers from text: a signed 32-bit decimal integer as scanf's "%d" reads
// one, for the input, and a count as an option takes one.
// Time: linear in the text; no allocation.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlin::internal {

enum class Parsed { ok, not_a_number, out_of_range };

// An optional sign, then one or more digits (leading zeros allowed), and
// nothing else.
inline Parsed parse_int32(std::string_view token, std::int32_t& value) {
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 31;  // magnitude of INT32_MIN
  const char* p = token.data();
  const char* const end = p + token.size();
  const bool negative = p != end && *p == '-';
  if (p != end && (*p == '+' || *p == '-')) ++p;
  if (p == end) return Parsed::not_a_number;
  std::uint64_t magnitude = 0;
  for (; p != end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit > 9) return Parsed::not_a_number;
    // Past the limit the value no longer matters, only that the rest are digits.
    if (magnitude <= kLimit) magnitude = magnitude * 10 + digit;
  }
  if (magnitude > (negative ? kLimit : kLimit - 1)) return Parsed::out_of_range;
  value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                             : static_cast<std::int64_t>(magnitude));
  return Parsed::ok;
}

// One or more decimal digits and nothing else (no sign, no white space, no
// base prefix), at most `most`; nullopt for anything else. strtol's leniency
// (" 8", "+8") would let a slip in a script pass unseen.
inline std::optional<std::uint32_t> parse_count(std::string_view text, std::uint32_t most) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit > 9) return std::nullopt;
    value = value * 10 + digit;
    if (value > most) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace vorlin::internal

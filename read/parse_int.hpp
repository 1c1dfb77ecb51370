// Numbers from text: a signed 32- or 64-bit decimal integer as scanf's "%d"
// and "%lld" read one, for the input, and a count as an option takes one.
// Time: linear in the text; no allocation.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

namespace vorlin::internal {

enum class Parsed { ok, not_a_number, out_of_range };

// An optional sign, then one or more digits (leading zeros allowed), and
// nothing else, within the range of `Int` (std::int32_t or std::int64_t).
template <typename Int>
inline Parsed parse_int(std::string_view token, Int& value) {
  static_assert(std::is_same_v<Int, std::int32_t> || std::is_same_v<Int, std::int64_t>);
  // Magnitude of the type's minimum: 2^31 or 2^63, which fits the unsigned word.
  constexpr std::uint64_t kLimit = std::uint64_t{1} << (8 * sizeof(Int) - 1);
  const char* p = token.data();
  const char* const end = p + token.size();
  const bool negative = p != end && *p == '-';
  if (p != end && (*p == '+' || *p == '-')) ++p;
  if (p == end) return Parsed::not_a_number;
  std::uint64_t magnitude = 0;
  bool past_limit = false;
  for (; p != end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit > 9) return Parsed::not_a_number;
    // Past the limit the value no longer matters, only that the rest are
    // digits; the test comes first, so the word never wraps.
    if (past_limit) continue;
    if (magnitude > (kLimit - digit) / 10) {
      past_limit = true;
      continue;
    }
    magnitude = magnitude * 10 + digit;
  }
  if (past_limit || magnitude > (negative ? kLimit : kLimit - 1)) return Parsed::out_of_range;
  // Two's complement: the negation of the magnitude in the unsigned word is
  // the value, INT_MIN included.
  value = static_cast<Int>(negative ? ~magnitude + 1 : magnitude);
  return Parsed::ok;
}

inline Parsed parse_int32(std::string_view token, std::int32_t& value) {
  return parse_int(token, value);
}

inline Parsed parse_int64(std::string_view token, std::int64_t& value) {
  return parse_int(token, value);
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

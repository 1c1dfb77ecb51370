// A question's field as the command line and question files take it: a
// number, or a range "LO..HI" of two numbers of the field's width, both
// ends given and LO <= HI. Time: linear in the text; no allocation.
#pragma once

#include <optional>
#include <string_view>

#include "read/parse_int.hpp"

namespace vorlin::internal {

enum class RangeParsed { ok, not_a_range, out_of_range, reversed };

// `lo` and `hi` of "LO..HI" (`hi` nullopt for a plain number); `Int` as
// parse_int takes it.
template <typename Int>
RangeParsed parse_range(std::string_view text, Int& lo, std::optional<Int>& hi) {
  const std::size_t dots = text.find("..");
  const std::string_view first = text.substr(0, dots);
  const Parsed low = parse_int(first, lo);
  if (dots == std::string_view::npos) {
    hi.reset();
    if (low == Parsed::ok) return RangeParsed::ok;
    return low == Parsed::out_of_range ? RangeParsed::out_of_range : RangeParsed::not_a_range;
  }
  Int high = 0;
  const Parsed up = parse_int(text.substr(dots + 2), high);
  if (low == Parsed::not_a_number || up == Parsed::not_a_number) return RangeParsed::not_a_range;
  if (low != Parsed::ok || up != Parsed::ok) return RangeParsed::out_of_range;
  if (lo > high) return RangeParsed::reversed;
  hi = high;
  return RangeParsed::ok;
}

}  // namespace vorlin::internal

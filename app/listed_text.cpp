/*
 * Renders the listed pairs of an Outcome, with their paths, onto the end of a caller's string, as
 * text lines or as JSON arrays. Ids are written through append_vertex, given the caller's names or
 * null. The text block interleaves each pair with its path, so pairs and pair_paths must match
 * index for index; JSON writes them as two separate arrays.
 */
#include "app/listed_text.hpp"

#include <charconv>
#include <vector>

#include "app/vertex_text.hpp"

namespace vorlin::internal {
namespace {

void append_ids(std::string& text, const std::vector<VertexId>& ids, char between,
                const VertexNames* names, bool json) {
  // Room for the longest ids first (names grow it as they come).
  text.reserve(text.size() + ids.size() * 11 + 2);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) text += between;
    append_vertex(text, ids[i], names, json);
  }
}

// The digits of an id: ids are positive.
std::size_t decimal_digits(VertexId id) {
  // Starting at 1 counts the last digit: 120 goes to 12, then 1, giving 3.
  std::size_t digits = 1;
  for (; id >= 10; id /= 10) ++digits;
  return digits;
}

}  // namespace

void append_listed_block(std::string& text, const Outcome& outcome, bool path, bool count,
                         const VertexNames* names) {
  static const std::vector<VertexId> no_path;
  // With no pairs, one pass still runs to write the "0 0" line, and its path line comes out empty.
  const std::size_t lines = outcome.pairs.empty() ? 1 : outcome.pairs.size();
  if (names == nullptr) {
    // Room for all the pairs' digits at once: growing by doubling held the
    // text three times over while it moved.
    std::size_t digits = 0;
    for (const auto& [first, second] : outcome.pairs) {
      // The 2 covers the space and a line break: "7 12" takes 1 + 2 + 2 = 5 bytes. Path lines are
      // not counted here.
      digits += decimal_digits(first) + decimal_digits(second) + 2;
    }
    text.reserve(text.size() + digits);
  }
  for (std::size_t i = 0; i < lines; ++i) {
    if (i > 0) text += '\n';
    const auto [first, second] =
        outcome.pairs.empty() ? std::pair<VertexId, VertexId>{0, 0} : outcome.pairs[i];
    append_vertex(text, first, names, false);
    text += ' ';
    append_vertex(text, second, names, false);
    if (path) {
      text += '\n';
      append_ids(text, outcome.pairs.empty() ? no_path : outcome.pair_paths[i], ' ', names, false);
    }
  }
  if (count) {
    text += '\n';
    // to_chars writes no terminator, so its end pointer bounds the append; a 64-bit integer needs
    // at most 20 characters.
    char number[24];
    text.append(number, std::to_chars(number, number + sizeof number, outcome.count).ptr);
  }
}

// With no pairs the array stays empty, unlike the text block's "0 0".
void append_json_pairs(std::string& text, const Outcome& outcome, const VertexNames* names) {
  text += ",\"pairs\":[";
  for (std::size_t i = 0; i < outcome.pairs.size(); ++i) {
    if (i > 0) text += ',';
    text += '[';
    append_vertex(text, outcome.pairs[i].first, names, true);
    text += ',';
    append_vertex(text, outcome.pairs[i].second, names, true);
    text += ']';
  }
  text += ']';
}

void append_json_paths(std::string& text, const Outcome& outcome, const VertexNames* names) {
  text += ",\"paths\":[";
  for (std::size_t i = 0; i < outcome.pair_paths.size(); ++i) {
    if (i > 0) text += ',';
    text += '[';
    append_ids(text, outcome.pair_paths[i], ',', names, true);
    text += ']';
  }
  text += ']';
}

}  // namespace vorlin::internal

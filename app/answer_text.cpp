/*
 * Builds the output text in one growing string. answers_text takes each question with the outcome
 * of the same index and picks one of three forms: a JSON object, a listed block, or the plain
 * block of answer_text. Line breaks differ between them: text forms get one between blocks and
 * none after the last, while each JSON object ends in its own.
 */
#include "app/answer_text.hpp"

#include <charconv>

#include "app/listed_text.hpp"
#include "app/vertex_text.hpp"

namespace vorlin::internal {

std::string answer_text(std::pair<VertexId, VertexId> answer, const std::vector<VertexId>* path,
                        std::optional<PairCount> count, const VertexNames* names) {
  std::string text;
  append_vertex(text, answer.first, names, false);
  text += ' ';
  append_vertex(text, answer.second, names, false);
  // A path that is given but empty still adds its line break, so the block keeps an empty path
  // line; only a null pointer drops the line.
  if (path != nullptr) {
    text += '\n';
    // A path may hold millions of ids: room for the longest first (names
    // grow it as they come).
    text.reserve(text.size() + path->size() * 11);
    for (std::size_t i = 0; i < path->size(); ++i) {
      if (i > 0) text += ' ';
      append_vertex(text, (*path)[i], names, false);
    }
  }
  if (count) {
    text += '\n';
    // to_chars writes no terminating null, so the returned ptr marks where the digits end. A
    // 64-bit value takes at most 20 characters, which 24 hold.
    char number[24];
    text.append(number, std::to_chars(number, number + sizeof number, *count).ptr);
  }
  return text;
}

namespace {

void append_number(std::string& text, std::int64_t value) {
  char number[24];
  text.append(number, std::to_chars(number, number + sizeof number, value).ptr);
}

// A field asked as a range is written as one, [LO,HI].
void append_field(std::string& text, std::int64_t lo, std::optional<std::int64_t> hi) {
  // Only a missing hi gives a plain number: 4 alone is written 4, while the range 4..4 is written
  // [4,4].
  if (!hi) return append_number(text, lo);
  text += '[';
  append_number(text, lo);
  text += ',';
  append_number(text, *hi);
  text += ']';
}

void append_json(std::string& text, const Question& question, const Outcome& outcome, bool path,
                 bool count, const VertexNames* names, bool listed) {
  text += "{\"sum\":";
  append_field(text, question.NS, question.NS_to);
  text += ",\"edges\":";
  append_field(text, question.NL, question.NL_to);
  text += ",\"pair\":";
  // A first vertex of 0 marks an outcome without a pair.
  if (outcome.answer.first == 0) {
    text += "null";
  } else {
    text += '[';
    append_vertex(text, outcome.answer.first, names, true);
    text += ',';
    append_vertex(text, outcome.answer.second, names, true);
    text += ']';
  }
  if (listed) append_json_pairs(text, outcome, names);
  if (path) {
    text += ",\"path\":[";
    // Eleven bytes an id are ten digits and a comma: three ids reserve 33 bytes, plus 16.
    text.reserve(text.size() + outcome.path.size() * 11 + 16);
    for (std::size_t i = 0; i < outcome.path.size(); ++i) {
      if (i > 0) text += ',';
      append_vertex(text, outcome.path[i], names, true);
    }
    text += ']';
    if (listed) append_json_paths(text, outcome, names);
  }
  if (count) {
    text += ",\"count\":";
    char number[24];
    text.append(number, std::to_chars(number, number + sizeof number, outcome.count).ptr);
  }
  text += "}\n";
}

}  // namespace

std::string answers_text(std::span<const Question> questions, std::span<const Outcome> outcomes,
                         bool path, bool count, bool json, const VertexNames* names, bool listed) {
  std::string text;
  for (std::size_t i = 0; i < questions.size() && i < outcomes.size(); ++i) {
    const Outcome& outcome = outcomes[i];
    if (json) {
      append_json(text, questions[i], outcome, path, count, names, listed);
      continue;
    }
    // Written before every block but the first, so two blocks A and B give "A\nB".
    if (i > 0) text += '\n';
    if (listed) {
      append_listed_block(text, outcome, path, count, names);
      continue;
    }
    text += answer_text(outcome.answer, path ? &outcome.path : nullptr,
                        count ? std::optional(outcome.count) : std::nullopt, names);
  }
  return text;
}

}  // namespace vorlin::internal

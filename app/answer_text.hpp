// The answers as the program writes them: text blocks or JSON lines. Where
// they go, and how a file is replaced, is write_answer.hpp.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "lib/solve.hpp"
#include "tree/vertex_names.hpp"
#include "util/quantities.hpp"
#include "util/question.hpp"

namespace vorlin::internal {

// The pair as "%d %d"; with `path`, a line break and its ids separated by
// single spaces follow; with `count`, a line break and the count. No line
// break at the end. With `names`, each vertex is its name's bytes instead
// (vertex_text.hpp), and no pair is still "0 0".
std::string answer_text(std::pair<VertexId, VertexId> answer,
                        const std::vector<VertexId>* path = nullptr,
                        std::optional<PairCount> count = std::nullopt,
                        const VertexNames* names = nullptr);

// The answers to `questions`, outcomes[i] answering questions[i], with each
// one's path (Outcome::path) and count when asked for. As text, answer_text's
// blocks one after another, line by line, with no line break at the end. As
// JSON, one object a line, each line ending in a line break:
//   {"sum":NS,"edges":NL,"pair":[u,v],"path":[...],"count":N}
// with "pair":null for "0 0" (and then "path":[]); a field asked as a
// range LO..HI is [LO,HI]. With `names`, the vertices are their names, as
// JSON strings in JSON. With `listed` (--pairs), each text block starts
// with the listed pairs, a line each (followed by its path line), and JSON
// adds "pairs":[[u,v],...] after "pair" and, with `path`,
// "paths":[[...],...] after "path".
std::string answers_text(std::span<const Question> questions, std::span<const Outcome> outcomes,
                         bool path, bool count, bool json, const VertexNames* names = nullptr,
                         bool listed = false);

}  // namespace vorlin::internal

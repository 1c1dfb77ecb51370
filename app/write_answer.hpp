// Writes the answer: to a file that is created or replaced only now, once the
// input has been read and checked, or to an open descriptor such as standard
// output.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/solve.hpp"
#include "tree/vertex_names.hpp"
#include "util/question.hpp"
#include "util/quantities.hpp"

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

// Makes the file at `path` hold `text` alone, or fails with the system's
// reason, `path` naming it in the message.
//
// A regular file, or one that does not exist yet, is replaced whole: the text
// goes to a new file beside it (the end of a chain of symbolic links, which
// are kept), which takes the old one's permission bits and owner and is then
// renamed over it. A kill or a failed write at any moment leaves either the
// old file or the new one, never a mix; a failed write, or any signal during
// it whose default action ends the process (all but SIGKILL, which no
// handler catches), removes the new one.
// Anything else (a FIFO, a device, /dev/stdout), and a file in a directory
// that takes no new file, is written in place: emptied first, so that a
// stopped write leaves at most the start of the new answer and never old
// bytes after it; a failed write leaves a regular file empty.
void write_answer(const std::string& path, std::string_view text);

// Writes `text` where `fd` stands, which stays open; `name` stands for it in
// messages.
void write_answer_fd(int fd, std::string_view text, const std::string& name);

}  // namespace vorlin::internal

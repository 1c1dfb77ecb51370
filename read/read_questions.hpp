// Reads a question file: one question a line, "NS NL", a signed 64-bit and
// a signed 32-bit decimal integer separated by white space, either of them
// a range "LO..HI" (read/parse_range.hpp; an edge range from 0 up). Blank lines, and lines whose
// first token starts with '#', are skipped; anything else on a line is a
// fault, as is a file that asks nothing. Faults throw a Failure in the
// input's own words, such as
//   questions.txt:4: expected the required edge count, found end of line
// Memory follows the questions read: the scanner's chunk, and 40 bytes a
// question.
#pragma once

#include <string>
#include <vector>

#include "read/token_scanner.hpp"
#include "util/question.hpp"

namespace vorlin::internal {

// `name` is the file name used in messages.
std::vector<Question> read_questions(TokenScanner& scanner, const std::string& name);

// Reads `fd`, an open file or stream, from its offset, as `name`.
std::vector<Question> read_questions_fd(int fd, const std::string& name);

// Opens and reads `path`; a file that cannot be opened or read fails with
// the system's reason.
std::vector<Question> read_questions_file(const std::string& path);

}  // namespace vorlin::internal

#include "read/read_questions.hpp"

#include <unistd.h>

#include <cerrno>
#include <optional>

#include "read/parse_range.hpp"
#include "read/read_input.hpp"
#include "util/failure.hpp"
#include "util/file_descriptor.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal {
namespace {

using Status = TokenScanner::Number::Status;

std::int64_t value(const std::string& name, const TokenScanner::Number& number, const char* what) {
  if (number.status != Status::ok) fail_number(name, number, what);
  return number.value;
}

// A field that is no number may be a range "LO..HI" of numbers of the
// field's width, its upper end then kept in `to`; a plain number is read
// as it always was.
template <typename Int>
Int field(const std::string& name, TokenScanner::Number& token, const char* what,
          std::optional<Int>& to) {
  if (token.status != Status::not_a_number || token.text.find("..") == std::string_view::npos) {
    return static_cast<Int>(value(name, token, what));
  }
  Int lo = 0;
  switch (parse_range(token.text, lo, to)) {
    case RangeParsed::ok:
      return lo;
    case RangeParsed::reversed:
      fail_at(name, token.line,
              "expected a range LO..HI with LO <= HI, found " + quoted_token(token.text));
    case RangeParsed::out_of_range:
      token.status = Status::out_of_range;
      break;
    case RangeParsed::not_a_range:
      break;
  }
  fail_number(name, token, what);
}

}  // namespace

std::vector<Question> read_questions(TokenScanner& scanner, const std::string& name) {
  std::vector<Question> questions;
  // Any token that may start a line is read as a sum, of 64 bits.
  TokenScanner::Number token = scanner.next_int64();
  while (token.status != Status::end) {
    const long line = token.line;
    // A token past the limit leaves the scanner at the end: a comment that
    // held one would end the file unseen.
    if (token.status == Status::not_a_number && token.text.starts_with('#')) {
      do {
        token = scanner.next_int64();
        if (token.status == Status::too_long) fail_number(name, token, "a comment's token");
      } while (token.status != Status::end && token.line == line);
      continue;
    }
    Question question;
    static_assert(sizeof(RequiredSum) == 8 && sizeof(EdgeCount) == 4,
                  "a question's sum is read as a 64-bit token, its edge count as a 32-bit one");
    question.NS = field(name, token, "the required weight sum", question.NS_to);
    token = scanner.next_int32();
    if (token.status != Status::end && token.line != line) {
      fail_at(name, line, "expected the required edge count, found end of line");
    }
    question.NL = field(name, token, "the required edge count", question.NL_to);
    if (question.NL_to && question.NL < 0) {
      fail_at(name, line,
              "expected an edge count range from 0 up, found " + quoted_token(token.text));
    }
    questions.push_back(question);
    token = scanner.next_int64();
    if (token.status != Status::end && token.line == line) {
      fail_at(name, line, "expected the end of the line, found " + quoted_token(token.text));
    }
  }
  if (questions.empty()) fail_at(name, scanner.line(), "expected a question, found end of file");
  return questions;
}

std::vector<Question> read_questions_fd(int fd, const std::string& name) {
  TokenScanner scanner([&](char* buffer, std::size_t capacity) {
    const ssize_t got = read_some(fd, buffer, capacity);
    if (got < 0) fail_system(name, errno);
    return static_cast<std::size_t>(got);
  });
  return read_questions(scanner, name);
}

std::vector<Question> read_questions_file(const std::string& path) {
  const FileDescriptor file(open_input(path));
  return read_questions_fd(file.get(), path);
}

}  // namespace vorlin::internal

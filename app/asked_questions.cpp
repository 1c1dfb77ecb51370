/*
 * Flattens the command line's question sources into one list, keeping their order: a -Q question,
 * a file of two and another -Q give four questions, with the file's in the middle.
 */
#include "app/asked_questions.hpp"

#include <unistd.h>

#include "read/read_questions.hpp"

namespace vorlin::internal {

std::vector<Question> asked_questions(const Options& options) {
  std::vector<Question> questions;
  for (const QuestionSource& source : options.questions) {
    // Without a file the source is a -Q question, already parsed; its question field is not used
    // otherwise.
    if (!source.file) {
      questions.push_back(source.question);
      continue;
    }
    const std::vector<Question> read = *source.file == "-"
                                           ? read_questions_fd(STDIN_FILENO, kStdinName)
                                           : read_questions_file(*source.file);
    questions.insert(questions.end(), read.begin(), read.end());
  }
  return questions;
}

}  // namespace vorlin::internal

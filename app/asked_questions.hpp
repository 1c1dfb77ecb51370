// The questions of a command line, in its order: its -Q questions and its
// question files' (standard input for "-"). Question files are read before
// the tree: a fault in one costs no read of a large tree.
#pragma once

#include <vector>

#include "app/command_line.hpp"
#include "util/question.hpp"

namespace vorlin::internal {

std::vector<Question> asked_questions(const Options& options);

}  // namespace vorlin::internal

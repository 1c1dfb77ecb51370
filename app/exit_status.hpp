// How a run ends, as the program and `python -m vorlin` both report it: the
// command lines that run nothing, and the one line of a fault.
#pragma once

#include <optional>
#include <string>

#include "app/command_line.hpp"

namespace vorlin::internal {

// For a command line that runs nothing: prints the help or the version on
// standard output, or the usage error on standard error, and gives the exit
// status (0, or 2 for a usage error); nullopt for one that runs.
std::optional<int> answer_without_running(const CommandLine& command);

// Writes the answers' text to OUTPUT ("-": standard output, where a text
// answer gets the line break that ends it; JSON lines end in theirs), then,
// unless `quiet`, when a question searched, the processor time used so far
// in whole seconds on standard error.
void finish_run(const Options& options, std::string text, bool searched);

// Called inside a catch: prints the exception in flight as "vorlin: WHAT"
// (for std::bad_alloc, "vorlin: out of memory") and gives exit status 1.
int report_fault();

}  // namespace vorlin::internal

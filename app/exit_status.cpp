/*
 * Covers the ways a run ends. answer_without_running settles help, version and usage errors with
 * an exit status, or gives nullopt so that the caller goes on; finish_run then delivers the
 * answers, and report_fault turns an exception into a message and status 1.
 */
#include "app/exit_status.hpp"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <exception>
#include <new>

#include "app/write_answer.hpp"

namespace vorlin::internal {

std::optional<int> answer_without_running(const CommandLine& command) {
  switch (command.action) {
    case CommandLine::Action::help:
      write_answer_fd(STDOUT_FILENO, help_text(), kStdoutName);
      return 0;
    case CommandLine::Action::version:
      write_answer_fd(STDOUT_FILENO, version_text(), kStdoutName);
      return 0;
    case CommandLine::Action::usage_error:
      // With "expected NS,NL" the brackets hold "expected NS,NL; see vorlin --help"; when expected
      // is empty, both it and the separator vanish.
      std::fprintf(stderr, "vorlin: %s (%s%ssee vorlin --help)\n", command.message.c_str(),
                   command.expected.c_str(), command.expected.empty() ? "" : "; ");
      return 2;
    case CommandLine::Action::run:
      break;
  }
  return std::nullopt;
}

void finish_run(const Options& options, std::string text, bool searched) {
  if (options.output == "-") {
    // A terminal or a pipe expects whole lines; JSON lines are whole already.
    if (options.format != Format::json) text += '\n';
    write_answer_fd(STDOUT_FILENO, text, kStdoutName);
  } else {
    write_answer(options.output, text);
  }
  // Comes after the write, so a write that throws leaves no timing line. std::clock adds up the
  // time of all threads, and 2999 milliseconds print as 2.
  if (searched && !options.quiet) {
    // Whole seconds of processor time, truncated.
    const long long millis = static_cast<long long>(std::clock()) * 1000 / CLOCKS_PER_SEC;
    std::fprintf(stderr, "%lld\n", millis / 1000);
  }
}

int report_fault() {
  try {
    // Rethrows the exception being handled so the clauses below can sort it by type; with none in
    // flight, this would call std::terminate. bad_alloc derives from std::exception and so must be
    // caught first.
    throw;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "vorlin: out of memory\n");
  } catch (const std::exception& e) {
    // A Failure's message, or the library's Error's, is already the line.
    std::fprintf(stderr, "vorlin: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "vorlin: an unknown fault\n");
  }
  return 1;
}

}  // namespace vorlin::internal

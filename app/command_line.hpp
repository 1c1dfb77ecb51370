// The command line: vorlin [OPTION]... [INPUT [OUTPUT]], GNU style.
//
// Parsed with the C library's getopt_long rather than a library: nothing to
// build or link, and no start-up cost in a program whose small runs take
// milliseconds. Options and operands may come in any order until `--`.
#pragma once

#include <string>

namespace vorlin {

struct Options {
  std::string input = "vorlin.in";    // "-": standard input
  std::string output = "vorlin.out";  // "-": standard output
  bool quiet = false;                 // no timing line
  bool path = false;                  // the pair's path on a second line
  bool count = false;                 // the number of qualifying pairs on a line of its own
  int threads = 0;                    // threads to search on; 0: one per processor available
};

struct CommandLine {
  enum class Action {
    run,          // solve with `options`
    help,         // print help_text() and exit 0
    version,      // print version_text() and exit 0
    usage_error,  // report `message` and exit 2
  };
  Action action = Action::run;
  Options options;
  // For usage_error, what is wrong, e.g. "unrecognized option '--frob'".
  std::string message;
};

// Reads argv[1..argc-1] and leaves argv as it was. The first of --help,
// --version and a faulty option decides; extra operands are a fault only
// when neither of the others came.
CommandLine parse_command_line(int argc, const char* const* argv);

// What --help prints: synopsis, options, input format, exit statuses.
std::string help_text();

// What --version prints: "vorlin VERSION\n".
std::string version_text();

}  // namespace vorlin

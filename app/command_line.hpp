// The command line: vorlin [OPTION]... [INPUT [OUTPUT]], GNU style.
//
// Parsed with the C library's getopt_long rather than a library: nothing to
// build or link, and no start-up cost in a program whose small runs take
// milliseconds. Options and operands may come in any order until `--`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/quantities.hpp"
#include "util/question.hpp"

namespace vorlin::internal {

// A question asked with -Q, or a question file to read, where it stands.
struct QuestionSource {
  Question question;                // for -Q
  std::optional<std::string> file;  // for --queries: the file, "-" for standard input
  friend bool operator==(const QuestionSource&, const QuestionSource&) = default;
};

enum class Format { text, json };

struct Options {
  std::string input = "vorlin.in";    // "-": standard input
  std::string output = "vorlin.out";  // "-": standard output
  bool quiet = false;                 // no timing line
  bool path = false;                  // the pair's path on a second line
  bool count = false;                 // the number of qualifying pairs on a line of its own
  int threads = 0;                    // threads to search on; 0: one per processor available
  // The questions to answer in place of the header's, in order; none: the
  // header's.
  std::vector<QuestionSource> questions;
  bool header = true;  // false: INPUT holds the edges alone
  bool names = false;  // the edges' vertices are names, not ids
  Format format = Format::text;
  // --ends: kEndsLeaves, or a file of ids (names with --names), "-" for
  // standard input; none: every vertex may end a pair's path.
  std::optional<std::string> ends;
  // --pairs: how many of the smallest qualifying pairs each answer lists,
  // kAllPairs (lib/outcome.hpp) for every one; 0: the best alone.
  PairCount pairs = 0;
};

// What --ends=leaves names: the vertices of degree 1, not a file.
inline constexpr char kEndsLeaves[] = "leaves";

// What messages call standard input and output, named `-` on the command
// line.
inline constexpr char kStdinName[] = "<stdin>";
inline constexpr char kStdoutName[] = "<stdout>";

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
  // For usage_error, what was expected instead, when that helps, e.g.
  // "expected NS,NL": shown beside the pointer to --help.
  std::string expected;
};

// "NS,NL", a signed 64-bit and a signed 32-bit decimal integer and nothing
// else, either of them a range "LO..HI" (LO <= HI; an edge range's LO at
// least 0); nullopt for anything else, with what was expected in
// `expected` when given ("expected NS,NL").
std::optional<Question> parse_question(std::string_view text, std::string* expected = nullptr);

// Reads argv[1..argc-1] and leaves argv as it was. The first of --help,
// --version and a faulty option decides; extra operands are a fault only
// when neither of the others came.
CommandLine parse_command_line(int argc, const char* const* argv);

// What --help prints: synopsis, options, input format, exit statuses.
std::string help_text();

// What --version prints: "vorlin VERSION\n".
std::string version_text();

}  // namespace vorlin::internal

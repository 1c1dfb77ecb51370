#include "app/command_line.hpp"

#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "lib/outcome.hpp"
#include "read/parse_int.hpp"
#include "read/parse_range.hpp"
#include "util/message_text.hpp"

#ifndef VORLIN_VERSION
#error "VORLIN_VERSION must come from the build"
#endif

namespace vorlin::internal {
namespace {

// Values of the options that have no short form, past any character.
enum : int { kVersion = 256, kPath, kCount, kQueries, kNoHeader, kFormat, kNames, kEnds, kPairs };

// More threads than this are refused: no machine this runs on has as many
// processors, and each thread has tables of its own. 0 is one per
// processor, as in the library and the Python module.
constexpr std::uint32_t kMostThreads = 1024;

constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"quiet", no_argument, nullptr, 'q'},
    {"path", no_argument, nullptr, kPath},
    {"count", no_argument, nullptr, kCount},
    {"threads", required_argument, nullptr, 'j'},
    {"query", required_argument, nullptr, 'Q'},
    {"queries", required_argument, nullptr, kQueries},
    {"no-header", no_argument, nullptr, kNoHeader},
    {"format", required_argument, nullptr, kFormat},
    {"names", no_argument, nullptr, kNames},
    {"ends", required_argument, nullptr, kEnds},
    {"pairs", required_argument, nullptr, kPairs},
    {nullptr, 0, nullptr, 0},
};

// The leading ':' makes a missing argument ':' rather than '?'.
constexpr char kShortOptions[] = ":hqj:Q:";

CommandLine usage_error(std::string message, std::string expected = {}) {
  CommandLine result;
  result.action = CommandLine::Action::usage_error;
  result.message = std::move(message);
  result.expected = std::move(expected);
  return result;
}

std::string long_name(int value) {
  for (const option& o : kLongOptions) {
    if (o.name != nullptr && o.val == value) return o.name;
  }
  return {};
}

// getopt's fault for the element it just took, in its own words, which it
// was told not to print.
CommandLine fault(int code, const std::vector<char*>& args) {
  if (code == ':') {
    if (std::string_view(args[optind - 1]).starts_with("--")) {
      return usage_error("option '--" + long_name(optopt) + "' requires an argument");
    }
    return usage_error("option requires an argument -- " +
                       argument_in_message(std::string(1, static_cast<char>(optopt))));
  }
  if (optopt == 0) {
    // An unknown or ambiguous long option leaves no value to tell it by,
    // only its text, and moves optind past it.
    const std::string text = args[optind - 1];
    const std::string given = text.substr(2, text.find('=') - 2);
    std::string possibilities;
    int matches = 0;
    for (const option& o : kLongOptions) {
      if (o.name != nullptr && std::string_view(o.name).starts_with(given)) {
        possibilities += std::string(" '--") + o.name + "'";
        ++matches;
      }
    }
    if (matches > 1) {
      return usage_error("option '" + text.substr(0, text.find('=')) +
                         "' is ambiguous; possibilities:" + possibilities);
    }
    return usage_error("unrecognized option " + argument_in_message(text));
  }
  // A known value can only be a long option given an argument: a short one
  // that is known is never refused. optind has moved past it.
  const std::string name = long_name(optopt);
  if (!name.empty()) return usage_error("option '--" + name + "' doesn't allow an argument");
  return usage_error("invalid option -- " +
                     argument_in_message(std::string(1, static_cast<char>(optopt))));
}

// --q and --qu meant --quiet before --query and --queries came, and --pa
// meant --path before --pairs, and still do: the option `text` stands for
// when it is one of them.
const option* old_abbreviation(std::string_view text) {
  const std::string_view name = text.substr(0, text.find('='));
  const int meant = name == "--q" || name == "--qu" ? 'q' : name == "--pa" ? kPath : 0;
  for (const option& o : kLongOptions) {
    if (meant != 0 && o.val == meant) return &o;
  }
  return nullptr;
}

// Whether `name` reads standard input: "-", or a name of the very file,
// pipe or terminal open there (/dev/stdin, /dev/fd/0, its own name), which a
// second reader would find consumed.
bool reads_standard_input(const std::string& name, const struct stat* standard_input) {
  if (name == "-") return true;
  struct stat named {};
  return standard_input != nullptr && ::stat(name.c_str(), &named) == 0 &&
         named.st_dev == standard_input->st_dev && named.st_ino == standard_input->st_ino;
}

// The faults of the command line as a whole, found once every option and
// operand is known; nothing has been read yet.
CommandLine checked(CommandLine result) {
  const Options& options = result.options;
  if (options.input.empty()) return usage_error("empty file name for INPUT");
  if (options.output.empty()) return usage_error("empty file name for OUTPUT");
  if (!options.header && options.questions.empty()) {
    return usage_error("--no-header needs questions from -Q or --queries");
  }
  // A closed standard input has no other name.
  struct stat standard_input {};
  const struct stat* const open_input =
      ::fstat(STDIN_FILENO, &standard_input) == 0 ? &standard_input : nullptr;
  std::vector<std::string> from_stdin;
  for (const QuestionSource& source : options.questions) {
    if (source.file && reads_standard_input(*source.file, open_input)) {
      from_stdin.push_back(*source.file);
    }
  }
  if (!from_stdin.empty() && reads_standard_input(options.input, open_input)) {
    return usage_error("--queries=" + name_in_message(from_stdin[0]) + " and INPUT " +
                       name_in_message(options.input) + " cannot both read standard input");
  }
  const bool ends_from_stdin = options.ends && *options.ends != kEndsLeaves &&
                               reads_standard_input(*options.ends, open_input);
  if (ends_from_stdin) {
    const std::string ends = "--ends=" + name_in_message(*options.ends);
    if (reads_standard_input(options.input, open_input)) {
      return usage_error(ends + " and INPUT " + name_in_message(options.input) +
                         " cannot both read standard input");
    }
    if (!from_stdin.empty()) {
      return usage_error("--queries=" + name_in_message(from_stdin[0]) + " and " + ends +
                         " cannot both read standard input");
    }
  }
  if (from_stdin.size() > 1) {
    if (from_stdin[0] == from_stdin[1]) {
      return usage_error("--queries=" + name_in_message(from_stdin[0]) + " given more than once");
    }
    return usage_error("--queries=" + name_in_message(from_stdin[0]) + " and --queries=" +
                       name_in_message(from_stdin[1]) + " cannot both read standard input");
  }
  return result;
}

}  // namespace

std::optional<Question> parse_question(std::string_view text, std::string* expected) {
  const auto fault = [expected](const char* what) {
    if (expected != nullptr) *expected = what;
    return std::nullopt;
  };
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return fault("expected NS,NL");
  Question question;
  const RangeParsed sum = parse_range(text.substr(0, comma), question.NS, question.NS_to);
  const RangeParsed edges = parse_range(text.substr(comma + 1), question.NL, question.NL_to);
  if (sum == RangeParsed::reversed || edges == RangeParsed::reversed) {
    return fault("expected a range LO..HI with LO <= HI");
  }
  if (sum != RangeParsed::ok || edges != RangeParsed::ok) return fault("expected NS,NL");
  if (question.NL_to && question.NL < 0) return fault("expected an edge count range from 0 up");
  return question;
}

namespace {

// -j's argument into `options`, or the usage error it makes.
std::optional<CommandLine> take_threads(const char* text, Options& options) {
  const std::optional<std::uint32_t> threads = parse_count(text, kMostThreads);
  if (!threads) {
    return usage_error("invalid thread count " + argument_in_message(text) + " (0 to " +
                       std::to_string(kMostThreads) + ")");
  }
  options.threads = static_cast<int>(*threads);
  return std::nullopt;
}

// --pairs' argument into `options`, or the usage error it makes: `all`, or
// decimal digits alone for 1 to 2^64 - 1.
std::optional<CommandLine> take_pairs(const char* text, Options& options) {
  const std::string_view given(text);
  PairCount pairs = 0;
  bool fits = !given.empty();
  for (const char c : given) {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit > 9 || pairs > (kAllPairs - digit) / 10) {
      fits = false;
      break;
    }
    pairs = pairs * 10 + digit;
  }
  if (given == "all") {
    options.pairs = kAllPairs;
  } else if (fits && pairs != 0) {
    options.pairs = pairs;
  } else {
    return usage_error("invalid pair count " + argument_in_message(text),
                       "expected 1 to 18446744073709551615, or all");
  }
  return std::nullopt;
}

// --format's argument into `options`, or the usage error it makes.
std::optional<CommandLine> take_format(const char* text, Options& options) {
  if (std::string_view(text) == "text") {
    options.format = Format::text;
  } else if (std::string_view(text) == "json") {
    options.format = Format::json;
  } else {
    return usage_error("invalid format " + argument_in_message(text), "expected text or json");
  }
  return std::nullopt;
}

// What the option getopt_long returned as `code` does to `result`: nothing
// to return yet, or the command line to return at once (help, version, a
// usage fault).
std::optional<CommandLine> take_option(int code, CommandLine& result,
                                       const std::vector<char*>& args) {
  switch (code) {
    case 'h':
      result.action = CommandLine::Action::help;
      return result;
    case kVersion:
      result.action = CommandLine::Action::version;
      return result;
    case 'q':
      result.options.quiet = true;
      break;
    case kPath:
      result.options.path = true;
      break;
    case kCount:
      result.options.count = true;
      break;
    case 'j':
      if (std::optional<CommandLine> error = take_threads(optarg, result.options)) return *error;
      break;
    case 'Q': {
      std::string expected;
      const std::optional<Question> question = parse_question(optarg, &expected);
      if (!question) {
        return usage_error("invalid question " + argument_in_message(optarg), expected);
      }
      result.options.questions.push_back({*question, std::nullopt});
      break;
    }
    case kQueries:
      if (*optarg == '\0') return usage_error("empty file name for --queries");
      result.options.questions.push_back({{}, std::string(optarg)});
      break;
    case kNoHeader:
      result.options.header = false;
      break;
    case kNames:
      result.options.names = true;
      break;
    case kEnds:
      if (*optarg == '\0') return usage_error("empty file name for --ends");
      result.options.ends = optarg;
      break;
    case kFormat:
      if (std::optional<CommandLine> error = take_format(optarg, result.options)) return *error;
      break;
    case kPairs:
      if (std::optional<CommandLine> error = take_pairs(optarg, result.options)) return *error;
      break;
    default:
      if (const option* meant =
              code == '?' && optopt == 0 ? old_abbreviation(args[optind - 1]) : nullptr) {
        if (std::string_view(args[optind - 1]).find('=') != std::string_view::npos) {
          return usage_error("option '--" + std::string(meant->name) +
                             "' doesn't allow an argument");
        }
        (meant->val == 'q' ? result.options.quiet : result.options.path) = true;
        break;
      }
      return fault(code, args);
  }
  return std::nullopt;
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
  // getopt_long reorders the elements it is given, so it gets a copy of the
  // pointers; it never writes to the strings themselves.
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) args.push_back(const_cast<char*>(argv[i]));
  args.push_back(nullptr);
  // Zero, not one, makes glibc start afresh, also in the middle of a cluster
  // that an earlier call left unfinished.
  optind = 0;
  opterr = 0;
  CommandLine result;
  for (;;) {
    const int code = getopt_long(argc, args.data(), kShortOptions, kLongOptions, nullptr);
    if (code == -1) break;
    if (std::optional<CommandLine> done = take_option(code, result, args)) return *done;
  }
  const int operands = argc - optind;
  if (operands > 2) return usage_error("extra operand " + argument_in_message(args[optind + 2]));
  if (operands >= 1) result.options.input = args[optind];
  if (operands == 2) result.options.output = args[optind + 1];
  return checked(std::move(result));
}

std::string help_text() {
  return R"(Usage: vorlin [OPTION]... [INPUT [OUTPUT]]
Read a weighted tree from INPUT (default vorlin.in) and write to OUTPUT
(default vorlin.out) the smallest pair of vertices joined by a path of weight
sum NS with exactly NL edges, or "0 0" when there is none. INPUT "-" reads
standard input, named <stdin> in messages; OUTPUT "-" writes standard output.

  -h, --help     print this help and exit
      --version  print the version and exit
  -q, --quiet    print no timing line on standard error
      --path     after the pair, a line break and the ids of the vertices on
                 its path, from its first id to its second
      --count    after the pair (and the path line), a line break and the
                 number of unordered pairs of distinct vertices whose path has
                 weight sum NS and exactly NL edges
  -j, --threads=N  search on N threads, 0 to 1024 (default 0: one per
                 processor this process may run on); the answer is the same
                 for every N
  -Q, --query=NS,NL  answer this question instead of the header's; may be
                 given many times; either field may be a range LO..HI (both
                 ends included, LO <= HI; an edge range from 0): the pairs
                 whose path's sum and edge count lie in the ranges, each
                 vertex with itself too where both hold 0
      --queries=FILE  answer the questions of FILE, one "NS NL" a line (blank
                 lines and lines starting with # skipped), where the option
                 stands among the -Q's; FILE "-" reads standard input
      --no-header  INPUT holds the edges alone (n is their number plus one),
                 and the questions come from -Q or --queries
      --format=FORMAT  text (the default): for each question in turn, the
                 pair, its path and count lines; json: one object a line,
                 {"sum":NS,"edges":NL,"pair":[u,v] or null}, with "path"
                 and "count" when asked for; a range is [LO,HI]
      --names    the edges' vertices are names: any tokens of up to 1048576
                 bytes, compared byte by byte as LC_ALL=C sort does; the
                 answer is the smallest pair by name, written by name (JSON
                 strings in json, which takes only UTF-8 names)
      --ends=KIND  only pairs of two ends qualify (their path may pass through
                 any vertex): KIND "leaves", the vertices of degree 1, or a
                 FILE of vertex ids (names with --names) separated by white
                 space; FILE "-" reads standard input
      --pairs=K  the K smallest qualifying pairs in increasing order, each on
                 its line (with its path line after --path), K from 1, or
                 "all"; json adds "pairs" (and "paths")

Input: decimal integers "n NS NL", then n - 1 edges "u v w", separated by
white space (NS and w of 64 bits, the others of 32); the edges form one tree
that contains vertex 1 (with --no-header or --names, any one tree).

Exit status: 0 on success, 1 on a fault in the input or output, 2 on a fault
in the command line.
)";
}

// GNU's layout: name and version alone on the first line, which scripts read,
// then who holds the copyright and under which licence.
std::string version_text() {
  return "vorlin " VORLIN_VERSION
         "\n"
         "Copyright (C) 2026 the vorlin authors.\n"
         "License MIT: <https://opensource.org/licenses/MIT>.\n";
}

}  // namespace vorlin::internal

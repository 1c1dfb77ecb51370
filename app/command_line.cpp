#include "app/command_line.hpp"

#include <getopt.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/message_text.hpp"
#include "app/parse_int.hpp"

#ifndef VORLIN_VERSION
#error "VORLIN_VERSION must come from the build"
#endif

namespace vorlin {
namespace {

// Values of the options that have no short form, past any character.
enum : int { kVersion = 256, kPath, kCount };

// More threads than this are refused: no machine this runs on has as many
// processors, and each thread has tables of its own.
constexpr std::uint32_t kMostThreads = 1024;

constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"quiet", no_argument, nullptr, 'q'},
    {"path", no_argument, nullptr, kPath},
    {"count", no_argument, nullptr, kCount},
    {"threads", required_argument, nullptr, 'j'},
    {nullptr, 0, nullptr, 0},
};

// The leading ':' makes a missing argument ':' rather than '?'.
constexpr char kShortOptions[] = ":hqj:";

CommandLine usage_error(std::string message) {
  CommandLine result;
  result.action = CommandLine::Action::usage_error;
  result.message = std::move(message);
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
    if (optopt == 'j' && std::string_view(args[optind - 1]).starts_with("--")) {
      return usage_error("option '--threads' requires an argument");
    }
    return usage_error("option requires an argument -- " +
                       argument_in_message(std::string(1, static_cast<char>(optopt))));
  }
  if (optopt == 0) {
    // An unknown long option leaves no value to tell it by, only its text,
    // and moves optind past it.
    return usage_error("unrecognized option " + argument_in_message(args[optind - 1]));
  }
  // A known value can only be a long option given an argument: a short one
  // that is known is never refused. optind has moved past it.
  const std::string name = long_name(optopt);
  if (!name.empty()) return usage_error("option '--" + name + "' doesn't allow an argument");
  return usage_error("invalid option -- " +
                     argument_in_message(std::string(1, static_cast<char>(optopt))));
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
      case 'j': {
        const std::optional<std::uint32_t> threads = parse_count(optarg, kMostThreads);
        if (!threads || *threads < 1) {
          return usage_error("invalid thread count " + argument_in_message(optarg) + " (1 to " +
                             std::to_string(kMostThreads) + ")");
        }
        result.options.threads = static_cast<int>(*threads);
        break;
      }
      default:
        return fault(code, args);
    }
  }
  const int operands = argc - optind;
  if (operands > 2) return usage_error("extra operand " + argument_in_message(args[optind + 2]));
  if (operands >= 1) result.options.input = args[optind];
  if (operands == 2) result.options.output = args[optind + 1];
  return result;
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
  -j, --threads=N  search on N threads (default: one per processor this
                 process may run on); the answer is the same for every N

Input: decimal 32-bit integers "n NS NL", then n - 1 edges "u v w", separated
by white space; the edges form one tree that contains vertex 1.

Exit status: 0 on success, 1 on a fault in the input or output, 2 on a fault
in the command line.
)";
}

// GNU's layout: name and version alone on the first line, which scripts read,
// then who holds the copyright and under which licence.
std::string version_text() {
  return "vorlin " VORLIN_VERSION "\n"
         "Copyright (C) 2026 the vorlin authors.\n"
         "License MIT: <https://opensource.org/licenses/MIT>.\n";
}

}  // namespace vorlin

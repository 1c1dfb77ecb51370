// The command line as parsed, without running the program: each option,
// clusters of short ones, `--`, operands and the faults, with their messages.
#include "app/command_line.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/outcome.hpp"

namespace vorlin::internal {
namespace {

using Action = CommandLine::Action;

// One row of the table. The members are filled in order and the last three have defaults, so a row
// can stop early: {"nothing", {}} expects a plain run, default options and no message. Reordering
// the members would change what the rows below mean.
struct ParseCase {
  // Becomes the last part of the test's name, as in
  // Arguments/ParseTest.GivesTheActionAndOptions/short_help. GoogleTest needs such names to be
  // unique in the suite and made only of letters, digits and underscores.
  const char* name;
  std::vector<std::string> args;  // after the program's name
  Action action = Action::run;
  // Compared only when the expected action is run. Rows for usage faults write {} here just to
  // reach the message that follows.
  Options options{};
  // Compared whatever the action, so a row that leaves it out also asserts that the parse gave no
  // message.
  std::string message{};  // for usage faults
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Without it a failing row would be shown as a dump of the struct's bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.name;
}

// The default output is spelled out here rather than taken from Options, so with("tree.txt") also
// asserts that a lone operand leaves the output at vorlin.out.
Options with(std::string input, std::string output = "vorlin.out") {
  Options o;
  o.input = std::move(input);
  o.output = std::move(output);
  return o;
}

// Takes the count the parse should arrive at, not the text given: "0008" and "8" both mean
// on_threads(8). A 0 is expected back as 0, not yet turned into a number of processors.
Options on_threads(int threads) {
  // The other fields keep the defaults of Options, and the test compares those too, so a row fails
  // if its option disturbs a field it has no business with.
  Options o;
  o.threads = threads;
  return o;
}

// Three bools side by side: a call with two of them swapped still compiles, so keep to the order
// quiet, path, count. For example, --path alone is flags(false, true, false).
Options flags(bool quiet, bool path, bool count) {
  Options o;
  o.quiet = quiet;
  o.path = path;
  o.count = count;
  return o;
}

// Questions in the order given; `file` names a question file.
Options asking(std::vector<QuestionSource> questions, bool header = true,
               Format format = Format::text) {
  Options o;
  // A question given with -Q has its two numbers and no file, so "-Q 1,2" is {{1, 2},
  // std::nullopt}; --queries=a.txt has empty numbers and the name, {{}, "a.txt"}. The vectors are
  // compared element by element, so a parse that grouped the files apart from the inline questions
  // would fail.
  o.questions = std::move(questions);
  // The defaults for header and format are this helper's own. A row that passes neither, such as
  // last_format_stands with asking({}), therefore asserts that the header is on and the format is
  // text.
  o.header = header;
  o.format = format;
  return o;
}

// Path is a parameter for the sake of one row: "--pa" begins both --path and --pairs and is
// expected to mean --path, so "--pa --pairs=1" gives listing(1, true). "--pai" is the shortest
// prefix that can only mean --pairs.
Options listing(PairCount pairs, bool path = false) {
  Options o;
  // The word "all" and the number 18446744073709551615, which is 2^64 - 1, are both expected to
  // give kAllPairs. One more than that is a usage fault, so it must neither wrap to 0 nor be cut
  // down to the maximum.
  o.pairs = pairs;
  o.path = path;
  return o;
}

// The word is expected back just as typed, be it "leaves", a file name or "-". Telling these apart
// is not part of what the parse is tested for; only an empty word is a fault.
Options ending(std::string ends) {
  Options o;
  o.ends = std::move(ends);
  return o;
}

// Holds no state of its own; it ties the test body to the table. Each row runs as a separate test
// with a fresh object, so one failing row does not keep the others from running.
class ParseTest : public ::testing::TestWithParam<ParseCase> {};

// Builds an argv like the one main receives, parses it and compares the result with the row. The
// checks are EXPECT rather than ASSERT, so one run reports all the fields that differ.
TEST_P(ParseTest, GivesTheActionAndOptions) {
  const ParseCase& c = GetParam();
  // The program's name takes index 0, which getopt_long skips; without it the row's first argument
  // would be passed over.
  std::vector<std::string> words{"vorlin"};
  // All the words have to be in place before any pointer is taken below. Growing the vector may
  // move the strings, and a short string often keeps its characters inside the object itself, so
  // earlier pointers would dangle.
  words.insert(words.end(), c.args.begin(), c.args.end());
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  // The C convention is that argv[argc] is null. The null is not counted in argc, which comes from
  // words.size(): for {"-q"} argc is 2 and argv has three entries.
  argv.push_back(nullptr);
  // Copies the pointers, not the text, so the comparison at the end is by address. It notices a
  // changed order even between equal words, as in the row with "-" twice.
  const std::vector<const char*> before = argv;

  const CommandLine result = parse_command_line(static_cast<int>(words.size()), argv.data());
  EXPECT_EQ(result.action, c.action);
  // The whole text has to match. An abbreviated option is named in full, so "--qu=1" is reported
  // as '--quiet', and an argument with unprintable bytes appears in double quotes with those bytes
  // escaped, a line break as \x0a.
  EXPECT_EQ(result.message, c.message);
  // After help, version or a fault nothing is asserted about the options. A cluster such as "-qh"
  // may or may not have set quiet by the time help is met.
  if (c.action == Action::run) {
    // Compared field by field, so a failure names the field that differs. A field added to Options
    // needs a line of its own here, or no row will check it.
    EXPECT_EQ(result.options.input, c.options.input);
    EXPECT_EQ(result.options.output, c.options.output);
    EXPECT_EQ(result.options.quiet, c.options.quiet);
    EXPECT_EQ(result.options.path, c.options.path);
    EXPECT_EQ(result.options.count, c.options.count);
    EXPECT_EQ(result.options.threads, c.options.threads);
    EXPECT_EQ(result.options.questions, c.options.questions);
    EXPECT_EQ(result.options.header, c.options.header);
    EXPECT_EQ(result.options.format, c.options.format);
    EXPECT_EQ(result.options.ends, c.options.ends);
    EXPECT_EQ(result.options.pairs, c.options.pairs);
  }
  // getopt_long reorders what it is handed; the caller's argv stays put.
  EXPECT_EQ(argv, before);
}

// A table of cases, one a line or two, kept as laid out.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseTest,
    ::testing::Values(
        ParseCase{"nothing", {}}, ParseCase{"short_help", {"-h"}, Action::help},
        ParseCase{"long_help", {"--help"}, Action::help},
        ParseCase{"version", {"--version"}, Action::version},
        ParseCase{"short_quiet", {"-q"}, Action::run, flags(true, false, false)},
        ParseCase{"long_quiet", {"--quiet"}, Action::run, flags(true, false, false)},
        ParseCase{"abbreviated_long_option", {"--qu"}, Action::run, flags(true, false, false)},
        ParseCase{"shortest_abbreviation_of_quiet", {"--q"}, Action::run, flags(true, false, false)},
        ParseCase{"pairs", {"--pairs=3"}, Action::run, listing(3)},
        ParseCase{"all_pairs", {"--pairs", "all"}, Action::run, listing(kAllPairs)},
        ParseCase{"most_pairs", {"--pai=18446744073709551615"}, Action::run, listing(kAllPairs)},
        ParseCase{"pa_is_still_path", {"--pa", "--pairs=1"}, Action::run, listing(1, true)},
        ParseCase{"pa_with_an_argument",
                  {"--pa=1"},
                  Action::usage_error,
                  {},
                  "option '--path' doesn't allow an argument"},
        ParseCase{"no_pairs", {"--pairs=0"}, Action::usage_error, {}, "invalid pair count '0'"},
        ParseCase{"pairs_not_a_count", {"--pairs=x"}, Action::usage_error, {},
                  "invalid pair count 'x'"},
        ParseCase{"pairs_empty", {"--pairs="}, Action::usage_error, {}, "invalid pair count ''"},
        ParseCase{"pairs_signed", {"--pairs=+3"}, Action::usage_error, {},
                  "invalid pair count '+3'"},
        ParseCase{"pairs_past_64_bits", {"--pairs=18446744073709551616"}, Action::usage_error, {},
                  "invalid pair count '18446744073709551616'"},
        ParseCase{"pairs_without_argument", {"--pairs"}, Action::usage_error, {},
                  "option '--pairs' requires an argument"},
        ParseCase{"abbreviated_quiet_with_an_argument",
                  {"--qu=1"},
                  Action::usage_error,
                  {},
                  "option '--quiet' doesn't allow an argument"},
        ParseCase{"questions_and_files_in_order",
                  {"-Q", "1,2", "--queries=a.txt", "--query=-3,+4", "-Q-2147483648,2147483647",
                   "--queries", "-", "--queri=b.txt"},
                  Action::run,
                  asking({{{1, 2}, std::nullopt},
                          {{}, "a.txt"},
                          {{-3, 4}, std::nullopt},
                          {{INT32_MIN, INT32_MAX}, std::nullopt},
                          {{}, "-"},
                          {{}, "b.txt"}})},
        ParseCase{"no_header_json",
                  {"--no-header", "--format=json", "-Q", "0,0"},
                  Action::run,
                  asking({{{0, 0}, std::nullopt}}, false, Format::json)},
        ParseCase{"last_format_stands",
                  {"--format=json", "--format", "text"},
                  Action::run,
                  asking({})},
        ParseCase{"question_attached", {"-Q1,1"}, Action::run, asking({{{1, 1}, std::nullopt}})},
        ParseCase{"path", {"--path"}, Action::run, flags(false, true, false)},
        ParseCase{"count", {"--count"}, Action::run, flags(false, false, true)},
        ParseCase{"all_flags", {"--count", "-q", "--path"}, Action::run, flags(true, true, true)},
        ParseCase{
            "repeated_flag", {"-q", "--quiet", "-qq"}, Action::run, flags(true, false, false)},
        ParseCase{"cluster_ending_in_help", {"-qh"}, Action::help},
        ParseCase{"cluster_starting_with_help", {"-hq"}, Action::help},
        ParseCase{"input", {"tree.txt"}, Action::run, with("tree.txt")},
        ParseCase{"input_and_output",
                  {"tree.txt", "answer.txt"},
                  Action::run,
                  with("tree.txt", "answer.txt")},
        ParseCase{"dashes_are_operands", {"-", "-"}, Action::run, with("-", "-")},
        ParseCase{"options_after_operands",
                  {"tree.txt", "--quiet", "answer.txt", "--path"},
                  Action::run,
                  [] {
                    // Options may stand between and after the operands: "--quiet" in the middle
                    // does not count as an operand, so answer.txt is still the output.
                    Options o = with("tree.txt", "answer.txt");
                    o.quiet = o.path = true;
                    return o;
                  }()},
        ParseCase{"double_dash_alone", {"--"}},
        ParseCase{
            "double_dash_ends_options", {"--", "-q", "--help"}, Action::run, with("-q", "--help")},
        ParseCase{"double_dash_after_an_option",
                  {"-q", "--", "-h"},
                  Action::run,
                  [] {
                    // Before "--" the word "-h" would ask for help; after it, it is the input's
                    // name. The -q given earlier still holds.
                    Options o = with("-h");
                    o.quiet = true;
                    return o;
                  }()},
        ParseCase{"help_before_a_fault", {"--help", "--frob"}, Action::help},
        ParseCase{"help_despite_extra_operands", {"a", "b", "c", "--help"}, Action::help},
        ParseCase{"version_before_help", {"--version", "--help"}, Action::version},
        ParseCase{"threads_short", {"-j", "4"}, Action::run, on_threads(4)},
        ParseCase{"threads_short_joined", {"-j12"}, Action::run, on_threads(12)},
        ParseCase{"threads_long", {"--threads", "1"}, Action::run, on_threads(1)},
        ParseCase{"threads_long_with_equals", {"--threads=1024"}, Action::run, on_threads(1024)},
        ParseCase{"threads_in_a_cluster",
                  {"-qj2"},
                  Action::run,
                  [] {
                    // An option that takes an argument uses up the rest of its cluster: in "-qj2"
                    // the q is a flag, and the 2 is the count for j rather than another option.
                    Options o = on_threads(2);
                    o.quiet = true;
                    return o;
                  }()},
        // 0 is one per processor, as in the library.
        ParseCase{"threads_zero", {"-j", "0"}, Action::run, on_threads(0)},
        ParseCase{"threads_zero_after_others", {"-j", "4", "--threads=0"}, Action::run,
                  on_threads(0)},
        ParseCase{"too_many_threads",
                  {"--threads=1025"},
                  Action::usage_error,
                  {},
                  "invalid thread count '1025' (0 to 1024)"},
        ParseCase{"threads_not_a_number",
                  {"-j", "4x"},
                  Action::usage_error,
                  {},
                  "invalid thread count '4x' (0 to 1024)"},
        ParseCase{"threads_past_long",
                  {"-j", "99999999999999999999"},
                  Action::usage_error,
                  {},
                  "invalid thread count '99999999999999999999' (0 to 1024)"},
        ParseCase{"threads_with_leading_zeros", {"-j", "0008"}, Action::run, on_threads(8)},
        // Digits only: no sign, white space or base, which strtol would take.
        ParseCase{"threads_with_a_plus",
                  {"-j", "+8"},
                  Action::usage_error,
                  {},
                  "invalid thread count '+8' (0 to 1024)"},
        ParseCase{"threads_after_a_space",
                  {"-j", " 8"},
                  Action::usage_error,
                  {},
                  "invalid thread count ' 8' (0 to 1024)"},
        ParseCase{"threads_before_a_space",
                  {"--threads=8 "},
                  Action::usage_error,
                  {},
                  "invalid thread count '8 ' (0 to 1024)"},
        ParseCase{"threads_in_hex",
                  {"-j", "0x8"},
                  Action::usage_error,
                  {},
                  "invalid thread count '0x8' (0 to 1024)"},
        ParseCase{"threads_negative",
                  {"-j", "-1"},
                  Action::usage_error,
                  {},
                  "invalid thread count '-1' (0 to 1024)"},
        ParseCase{"threads_empty",
                  {"--threads="},
                  Action::usage_error,
                  {},
                  "invalid thread count '' (0 to 1024)"},
        ParseCase{"threads_after_a_line_break",
                  {"-j", "\n8"},
                  Action::usage_error,
                  {},
                  "invalid thread count \"\\x0a8\" (0 to 1024)"},
        ParseCase{"threads_missing_short",
                  {"-j"},
                  Action::usage_error,
                  {},
                  "option requires an argument -- 'j'"},
        ParseCase{"threads_missing_long",
                  {"--threads"},
                  Action::usage_error,
                  {},
                  "option '--threads' requires an argument"},
        ParseCase{"unknown_long_option",
                  {"--frob"},
                  Action::usage_error,
                  {},
                  "unrecognized option '--frob'"},
        ParseCase{"unknown_long_option_with_value",
                  {"--frob=3"},
                  Action::usage_error,
                  {},
                  "unrecognized option '--frob=3'"},
        ParseCase{"fault_before_help",
                  {"--frob", "--help"},
                  Action::usage_error,
                  {},
                  "unrecognized option '--frob'"},
        ParseCase{"unknown_short_option", {"-x"}, Action::usage_error, {}, "invalid option -- 'x'"},
        ParseCase{"unknown_short_option_ending_a_cluster",
                  {"-qx"},
                  Action::usage_error,
                  {},
                  "invalid option -- 'x'"},
        ParseCase{"unknown_short_option_starting_a_cluster",
                  {"--path", "-xq"},
                  Action::usage_error,
                  {},
                  "invalid option -- 'x'"},
        ParseCase{"argument_to_a_flag",
                  {"--path=1"},
                  Action::usage_error,
                  {},
                  "option '--path' doesn't allow an argument"},
        ParseCase{"argument_to_help",
                  {"--help=all"},
                  Action::usage_error,
                  {},
                  "option '--help' doesn't allow an argument"},
        ParseCase{"unknown_long_option_with_a_line_break",
                  {"--frob\n--path"},
                  Action::usage_error,
                  {},
                  "unrecognized option \"--frob\\x0a--path\""},
        ParseCase{"unknown_short_option_not_utf8",
                  {"-\xe9"},
                  Action::usage_error,
                  {},
                  "invalid option -- \"\\xe9\""},
        // An empty name would open nothing, and only after the tree is read
        // for OUTPUT.
        ParseCase{"empty_queries_file",
                  {"--queries=", "tree.txt"},
                  Action::usage_error,
                  {},
                  "empty file name for --queries"},
        ParseCase{"empty_queries_file_apart", {"--queries", ""}, Action::usage_error, {},
                  "empty file name for --queries"},
        ParseCase{"ends_leaves", {"--ends=leaves"}, Action::run, ending("leaves")},
        // Any other word is a file, "-" standard input; a prefix takes it too.
        ParseCase{"ends_file_apart", {"--ends", "leaves.txt"}, Action::run, ending("leaves.txt")},
        ParseCase{"ends_prefix", {"--en=-"}, Action::run, ending("-")},
        ParseCase{"empty_ends_file", {"--ends="}, Action::usage_error, {},
                  "empty file name for --ends"},
        ParseCase{"empty_input", {"", "out.txt"}, Action::usage_error, {},
                  "empty file name for INPUT"},
        ParseCase{"empty_output", {"-q", "tree.txt", ""}, Action::usage_error, {},
                  "empty file name for OUTPUT"},
        ParseCase{"third_operand", {"a", "b", "c"}, Action::usage_error, {}, "extra operand 'c'"},
        ParseCase{"third_operand_after_double_dash",
                  {"a", "--", "b", "-q"},
                  Action::usage_error,
                  {},
                  "extra operand '-q'"}),
    [](const auto& param) { return param.param.name; });
// clang-format on

// getopt keeps its place in globals; a parse must not start where a faulty
// one, stopped inside a cluster, left off.
TEST(Parse, StartsAfreshAfterAFaultInACluster) {
  // The x is not an option, so the parse stops there with the q of the same word still unread.
  const char* faulty[] = {"vorlin", "-xq", nullptr};
  // ASSERT, because the second parse proves nothing unless the first one stopped at the fault.
  ASSERT_EQ(parse_command_line(2, faulty).action, Action::usage_error);
  const char* fine[] = {"vorlin", "tree.txt", nullptr};
  const CommandLine result = parse_command_line(2, fine);
  EXPECT_EQ(result.action, Action::run);
  // The operand is at index 1, so a parse that began any further along would miss it and leave the
  // input at its default.
  EXPECT_EQ(result.options.input, "tree.txt");
  // The telltale check: had the second parse resumed inside "-xq", the leftover q would have
  // turned quiet on, though this command line has no options.
  EXPECT_FALSE(result.options.quiet);
}

TEST(Parse, HelpShowsTheSynopsisAndEveryOption) {
  const std::string help = help_text();
  // The line break is part of the prefix, so the synopsis has to be the whole first line, with
  // nothing after OUTPUT.
  EXPECT_TRUE(help.starts_with("Usage: vorlin [OPTION]... [INPUT [OUTPUT]]\n"));
  for (const char* option :
       {"-h, --help", "--version", "-q, --quiet", "--path", "--count", "-Q, --query=NS,NL",
        "--queries=FILE", "--no-header", "--format=", "--pairs=K"}) {
    // Looks for the label anywhere in the text, so the order of the options and their descriptions
    // are free to change. "--format=" stops at the equals sign and matches whatever values are
    // listed after it. The label is streamed so that a failure tells which one is absent.
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  // With a final line break the shell's prompt starts on a line of its own after the help.
  EXPECT_TRUE(help.ends_with("\n"));
}

}  // namespace
}  // namespace vorlin::internal

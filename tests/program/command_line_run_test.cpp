// The built program run with command lines: operands, '-' through pipes,
// each option, and the faults, with what they leave in the files around.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/command_line.hpp"
#include "fixtures.hpp"

namespace vorlin::internal {
namespace {

// The path 1-2-3 with unit weights: "1 3" for NS = 2, NL = 2.
const std::string kTree = "3 2 2\n1 2 1\n2 3 1\n";
const std::string kFaultOnLine3 = "3 2 2\n1 2 1\n2 x 1\n";
// Stands in an output file before a run that must fail. It ends in a line break and is no answer
// the program could print, so a file that was emptied, cut short or rewritten differs from it.
const std::string kPrevious = "previous answer\n";
// The first bytes of compressed data of each kind, after its magic.
const std::string kGzip = "\x1f\x8b\x08\x08tree";
// Holds no zero byte, so the plain literal gives the whole string; kXz needs an explicit length.
const std::string kBzip2 = "BZh91AY&SY";
// The length 6 is needed because the last of these bytes is zero: built from the bare literal, the
// string would stop before it and hold 5 bytes, one short of the magic. The two bytes appended
// after it have no zero among them, so the whole is 8 bytes long.
const std::string kXz = std::string("\xfd\x37\x7a\x58\x5a\x00", 6) + "\x04\xe6";
// Four bytes of magic and one of data. The case zstd_cut_short uses the first three bytes alone,
// which must be read as an ordinary faulty token and not as compressed data.
const std::string kZstd = "\x28\xb5\x2f\xfd\x24";

// A file by its name within the scratch directory of a case, used in two ways. In `before` it is
// written ahead of the run and must have a text; in `after` it is a claim about what the run left,
// and there a missing text claims that the file does not exist.
struct File {
  std::string name;
  std::optional<std::string> text;  // none: there is no such file
};

// One run of the program and all that is expected of it. The cases fill it with designated
// initializers, which C++ takes in the order of the fields, so a new field has to go where every
// case can still name its fields in turn. A field that a case leaves out gets its default: no
// files, standard input from /dev/null, no claims about files.
struct RunCase {
  // Also the last part of the test's name, through the lambda that closes each instantiation.
  // GoogleTest takes letters, digits and underscores there, and wants each name once within an
  // instantiation.
  const char* name;
  std::vector<std::string> args;
  std::vector<File> before = {};          // files written before the run
  std::optional<std::string> input = {};  // standard input, through a pipe; none: /dev/null
  // As the cases have it: 0 for an answer, help or the version, also when the answer is that no
  // pair exists; 1 for a fault met in reading or writing a file or a pipe; 2 for a command line
  // that is refused before the tree is read.
  int status;
  // All of standard output, byte for byte. A text answer that goes there ends in a line break,
  // while the same answer in a file does not: "1 3\n" here, but "1 3" in `after`. JSON lines end
  // in a line break in both.
  std::string out;
  // All of standard error. Where a run succeeds without -q and some question had to be searched,
  // this is the timing line, "0\n". That exact text can be expected because the trees of these
  // cases have a handful of vertices; a case with a large input should pass -q.
  std::string err;
  std::vector<File> after = {};  // what those and other files hold after it
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RunCase. Without it a failing case would be shown as a dump of the struct's bytes instead of by
// its name.
void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

// Has no state of its own: it carries the parameter to the one TEST_P below, which the
// instantiations Lines, Questions and Ends all feed. A new case therefore needs an entry in one of
// those lists and no new test body.
class CommandLineRunTest : public ::testing::TestWithParam<RunCase> {};

// Each case gets a scratch directory of its own, so no case sees files that another left. The
// steps are bound to their order: write the files, run the program once, then compare. The checks
// are EXPECT and not ASSERT, so one run reports a wrong status together with the output and the
// message that explain it.
TEST_P(CommandLineRunTest, PrintsWritesAndExitsAsAsked) {
  const RunCase& c = GetParam();
  test::ScratchDir dir;
  // The text is taken without a look at whether there is one, so an entry without a text, such as
  // the one in kNoOutput, belongs in `after` and not in `before`.
  for (const File& f : c.before) test::write_file(dir / f.name, *f.text);
  const test::Run run = test::run_vorlin(dir, c.args, c.input);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
  // Files that a case does not list are not looked at. A case that cares whether some output was
  // made or left alone has to name it, even when the claim is that it is absent.
  for (const File& f : c.after) {
    if (f.text) {
      // The whole content is compared, so an extra line break at the end of an answer file fails,
      // and so does a rest of the longer text that stood there before.
      EXPECT_EQ(test::read_file(dir / f.name), *f.text) << f.name;
    } else {
      // Shows that a refused or failed run did not create its output on the way, not even as an
      // empty file, and that an answer sent elsewhere did not also go to the default name.
      EXPECT_FALSE(std::filesystem::exists(dir / f.name)) << f.name;
    }
  }
}

// A vorlin.in that would fail if it were read, and no vorlin.out yet.
const std::vector<File> kUnreadable = {{"vorlin.in", "x"}};
// Given as `after` where the default output must not come into being: help and the version, faults
// of every kind, and answers that go to standard output.
const std::vector<File> kNoOutput = {{"vorlin.out", std::nullopt}};

// The line for a refused command line. For example, "extra operand 'more.txt'" becomes "vorlin:
// extra operand 'more.txt' (see vorlin --help)" and a line break. Faults of a question or of
// --format do not fit it, as they put the hint inside a parenthesis of their own, so those cases
// write out the whole line.
std::string usage_fault(const std::string& what) {
  return "vorlin: " + what + " (see vorlin --help)\n";
}

// The file is named twice because the two places follow different rules. `name` is how messages
// show it, `file` is how a shell has to be given it: "my tree's.gz" stands as it is in the first
// place, but as 'my tree'\''s.gz' in the second. `format` serves both as the kind of data and as
// the command to run.
std::string compressed(const std::string& name, const std::string& format,
                       const std::string& file) {
  // For data from a pipe the cases pass "<stdin>" and "FILE", as there is no name to suggest:
  // "vorlin: <stdin>: compressed data (gzip); decompress it first: gzip -dc FILE | vorlin -".
  // Unlike the faults of a token, this one gives no line, since it concerns the input as a whole.
  return "vorlin: " + name + ": compressed data (" + format + "); decompress it first: " + format +
         " -dc " + file + " | vorlin -\n";
}

// Operands, output options, names in messages and compressed input. The header is n, NS, NL, so "4
// 3 3" with edges 3-4, 1-3 and 2-4 asks for sum 3 over 3 edges, met by 1 2 along 1 3 4 2: the path
// starts at the smaller id however the edges are given. The literal "no/\x9b" "2J" is in two parts
// because a hex escape takes in every hex digit after it, and the 2 would become part of it. In
// the names expected, "\\x0a" is four characters of text, not a line break.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineRunTest,
    ::testing::Values(
        // Help, version and usage faults read and write no file.
        RunCase{.name = "help",
                .args = {"--help"},
                .before = kUnreadable,
                .status = 0,
                .out = help_text(),
                .err = "",
                .after = kNoOutput},
        RunCase{.name = "short_help",
                .args = {"-h"},
                .before = kUnreadable,
                .status = 0,
                .out = help_text(),
                .err = "",
                .after = kNoOutput},
        RunCase{.name = "version",
                .args = {"--version"},
                .before = kUnreadable,
                .status = 0,
                .out = "vorlin " VORLIN_VERSION "\n"
                       "Copyright (C) 2026 the vorlin authors.\n"
                       "License MIT: <https://opensource.org/licenses/MIT>.\n",
                .err = "",
                .after = kNoOutput},
        RunCase{.name = "unknown_option",
                .args = {"--frob"},
                .before = {{"vorlin.in", kTree}},
                .status = 2,
                .out = "",
                .err = usage_fault("unrecognized option '--frob'"),
                .after = kNoOutput},
        RunCase{.name = "unknown_short_option",
                .args = {"-qx"},
                .before = {{"vorlin.in", kTree}},
                .status = 2,
                .out = "",
                .err = usage_fault("invalid option -- 'x'"),
                .after = kNoOutput},
        RunCase{.name = "argument_to_a_flag",
                .args = {"--path=yes"},
                .before = {{"vorlin.in", kTree}},
                .status = 2,
                .out = "",
                .err = usage_fault("option '--path' doesn't allow an argument"),
                .after = kNoOutput},
        RunCase{.name = "extra_operand",
                .args = {"tree.txt", "answer.txt", "more.txt"},
                .before = {{"tree.txt", kTree}},
                .status = 2,
                .out = "",
                .err = usage_fault("extra operand 'more.txt'"),
                .after = {{"answer.txt", std::nullopt}}},
        RunCase{.name = "usage_fault_leaves_the_output",
                .args = {"--frob", "tree.txt", "answer.txt"},
                .before = {{"tree.txt", kTree}, {"answer.txt", kPrevious}},
                .status = 2,
                .out = "",
                .err = usage_fault("unrecognized option '--frob'"),
                .after = {{"answer.txt", kPrevious}}},
        // Operands.
        RunCase{.name = "input_given",
                .args = {"tree.txt"},
                .before = {{"tree.txt", kTree}},
                .status = 0,
                .out = "",
                .err = "0\n",
                .after = {{"vorlin.out", "1 3"}}},
        RunCase{.name = "input_and_output_given",
                .args = {"tree.txt", "answer.txt"},
                .before = {{"tree.txt", kTree}, {"answer.txt", kPrevious}},
                .status = 0,
                .out = "",
                .err = "0\n",
                .after = {{"answer.txt", "1 3"}, {"vorlin.out", std::nullopt}}},
        RunCase{.name = "options_after_operands",
                .args = {"tree.txt", "answer.txt", "-q"},
                .before = {{"tree.txt", kTree}},
                .status = 0,
                .out = "",
                .err = "",
                .after = {{"answer.txt", "1 3"}}},
        RunCase{.name = "missing_input_named",
                .args = {"missing.txt"},
                .before = {{"vorlin.in", kTree}},
                .status = 1,
                .out = "",
                .err = "vorlin: missing.txt: No such file or directory\n",
                .after = kNoOutput},
        RunCase{.name = "fault_named_by_its_file",
                .args = {"tree.txt"},
                .before = {{"tree.txt", kFaultOnLine3}},
                .status = 1,
                .out = "",
                .err = "vorlin: tree.txt:3: expected a vertex id, found \"x\"\n",
                .after = kNoOutput},
        RunCase{.name = "fault_leaves_the_output",
                .args = {"tree.txt", "answer.txt"},
                .before = {{"tree.txt", kFaultOnLine3}, {"answer.txt", kPrevious}},
                .status = 1,
                .out = "",
                .err = "vorlin: tree.txt:3: expected a vertex id, found \"x\"\n",
                .after = {{"answer.txt", kPrevious}}},
        RunCase{.name = "double_dash_makes_an_option_a_file",
                .args = {"--", "-q"},
                .before = {{"vorlin.in", kTree}},
                .status = 1,
                .out = "",
                .err = "vorlin: -q: No such file or directory\n",
                .after = kNoOutput},
        // '-' for standard input and output; only standard output gets a
        // final line break.
        RunCase{.name = "pipe_to_pipe",
                .args = {"-", "-"},
                .input = kTree,
                .status = 0,
                .out = "1 3\n",
                .err = "0\n",
                .after = kNoOutput},
        RunCase{.name = "pipe_to_file",
                .args = {"-"},
                .input = kTree,
                .status = 0,
                .out = "",
                .err = "0\n",
                .after = {{"vorlin.out", "1 3"}}},
        RunCase{.name = "file_to_pipe",
                .args = {"tree.txt", "-"},
                .before = {{"tree.txt", kTree}},
                .status = 0,
                .out = "1 3\n",
                .err = "0\n",
                .after = kNoOutput},
        RunCase{.name = "fault_named_stdin",
                .args = {"-", "-"},
                .input = kFaultOnLine3,
                .status = 1,
                .out = "",
                .err = "vorlin: <stdin>:3: expected a vertex id, found \"x\"\n",
                .after = kNoOutput},
        RunCase{.name = "file_named_dash_dash_is_not_stdin",
                .args = {"--", "--"},
                .input = kTree,
                .status = 1,
                .out = "",
                .err = "vorlin: --: No such file or directory\n",
                .after = kNoOutput},
        // --quiet
        RunCase{.name = "quiet",
                .args = {"-q", "tree.txt"},
                .before = {{"tree.txt", kTree}},
                .status = 0,
                .out = "",
                .err = "",
                .after = {{"vorlin.out", "1 3"}}},
        RunCase{.name = "quiet_long_to_pipe",
                .args = {"--quiet", "-", "-"},
                .input = kTree,
                .status = 0,
                .out = "1 3\n",
                .err = ""},
        // --path
        RunCase{.name = "path_to_file",
                .args = {"--path", "tree.txt", "answer.txt"},
                .before = {{"tree.txt", kTree}},
                .status = 0,
                .out = "",
                .err = "0\n",
                .after = {{"answer.txt", "1 3\n1 2 3"}}},
        RunCase{.name = "path_to_pipe",
                .args = {"--path", "-", "-"},
                .input = kTree,
                .status = 0,
                .out = "1 3\n1 2 3\n",
                .err = "0\n"},
        RunCase{.name = "path_against_index_order",
                .args = {"--path", "-", "-"},
                .input = "4 3 3\n3 4 1\n1 3 1\n2 4 1\n",
                .status = 0,
                .out = "1 2\n1 3 4 2\n",
                .err = "0\n"},
        RunCase{.name = "path_over_sparse_ids",
                .args = {"--path", "-", "-"},
                .input = "3 5 2\n2000000000 1 2\n1 2147483647 3\n",
                .status = 0,
                .out = "2000000000 2147483647\n2000000000 1 2147483647\n",
                .err = "0\n"},
        RunCase{.name = "path_of_no_pair_is_empty",
                .args = {"--path", "-"},
                .input = "3 9 2\n1 2 1\n2 3 1\n",
                .status = 0,
                .out = "",
                .err = "0\n",
                .after = {{"vorlin.out", "0 0\n"}}},
        RunCase{.name = "path_of_no_pair_to_pipe",
                .args = {"--path", "-", "-"},
                .input = "3 9 2\n1 2 1\n2 3 1\n",
                .status = 0,
                .out = "0 0\n\n",
                .err = "0\n"},
        RunCase{.name = "path_of_no_edges_is_vertex_1",
                .args = {"--path", "-", "-"},
                .input = "3 0 0\n1 2 1\n2 3 1\n",
                .status = 0,
                .out = "1 1\n1\n",
                .err = ""},
        // --count: on the path 1-2-3-4 of unit weights, NS = NL = 2 is met
        // by 1-3 and 2-4.
        RunCase{.name = "count_to_file",
                .args = {"--count", "tree.txt", "answer.txt"},
                .before = {{"tree.txt", "4 2 2\n1 2 1\n2 3 1\n3 4 1\n"}},
                .status = 0,
                .out = "",
                .err = "0\n",
                .after = {{"answer.txt", "1 3\n2"}}},
        RunCase{.name = "count_and_path_to_pipe",
                .args = {"--count", "--path", "-", "-"},
                .input = "4 2 2\n1 2 1\n2 3 1\n3 4 1\n",
                .status = 0,
                .out = "1 3\n1 2 3\n2\n",
                .err = "0\n"},
        RunCase{.name = "count_of_no_pair_is_0",
                .args = {"-q", "--count", "-", "-"},
                .input = "3 9 2\n1 2 1\n2 3 1\n",
                .status = 0,
                .out = "0 0\n0\n",
                .err = ""},
        RunCase{.name = "count_of_no_edges_is_n",
                .args = {"--path", "--count", "-", "-"},
                .input = "3 0 0\n1 2 1\n2 3 1\n",
                .status = 0,
                .out = "1 1\n1\n3\n",
                .err = ""},
        RunCase{.name = "count_of_no_edges_with_a_sum_is_0",
                .args = {"--count", "-", "-"},
                .input = "3 4 0\n1 2 1\n2 3 1\n",
                .status = 0,
                .out = "0 0\n0\n",
                .err = ""},
        RunCase{.name = "count_for_negative_length_is_0",
                .args = {"--count", "-", "-"},
                .input = "3 1 -2147483648\n1 2 1\n2 3 1\n",
                .status = 0,
                .out = "0 0\n0\n",
                .err = "0\n"},
        // Names, options and operands that hold a control byte, or are no
        // UTF-8, are quoted, so that the message stays one line and sends
        // the terminal nothing but text; others print as they are.
        RunCase{.name = "input_name_with_a_line_break",
                .args = {"miss\ning"},
                .before = {{"vorlin.in", kTree}},
                .status = 1,
                .out = "",
                .err = "vorlin: \"miss\\x0aing\": No such file or directory\n",
                .after = kNoOutput},
        RunCase{.name = "input_name_with_an_escape_sequence",
                .args = {"\x1b[2Jtree"},
                .status = 1,
                .out = "",
                .err = "vorlin: \"\\x1b[2Jtree\": No such file or directory\n",
                .after = kNoOutput},
        RunCase{.name = "fault_in_a_file_whose_name_has_a_delete",
                .args = {"t\x7f.txt"},
                .before = {{"t\x7f.txt", kFaultOnLine3}},
                .status = 1,
                .out = "",
                .err = "vorlin: \"t\\x7f.txt\":3: expected a vertex id, found \"x\"\n",
                .after = kNoOutput},
        RunCase{.name = "output_name_with_a_tab",
                .args = {"tree.txt", "no/such\tdir"},
                .before = {{"tree.txt", kTree}},
                .status = 1,
                .out = "",
                .err = "vorlin: \"no/such\\x09dir\": No such file or directory\n",
                .after = kNoOutput},
        RunCase{.name = "output_name_not_utf8",
                .args = {"tree.txt",
                         "no/\x9b"
                         "2J"},
                .before = {{"tree.txt", kTree}},
                .status = 1,
                .out = "",
                .err = "vorlin: \"no/\\x9b2J\": No such file or directory\n",
                .after = kNoOutput},
        RunCase{.name = "utf8_name_as_it_is",
                .args = {"b\xc3\xa4um.txt"},
                .status = 1,
                .out = "",
                .err = "vorlin: b\xc3\xa4um.txt: No such file or directory\n",
                .after = kNoOutput},
        RunCase{.name = "unknown_option_with_a_line_break",
                .args = {"--fr\nob"},
                .before = {{"vorlin.in", kTree}},
                .status = 2,
                .out = "",
                .err = usage_fault("unrecognized option \"--fr\\x0aob\""),
                .after = kNoOutput},
        RunCase{.name = "unknown_short_option_escape",
                .args = {"-q\x1b"},
                .before = {{"vorlin.in", kTree}},
                .status = 2,
                .out = "",
                .err = usage_fault("invalid option -- \"\\x1b\""),
                .after = kNoOutput},
        RunCase{.name = "extra_operand_with_a_line_break",
                .args = {"a", "b", "c\nd"},
                .status = 2,
                .out = "",
                .err = usage_fault("extra operand \"c\\x0ad\""),
                .after = kNoOutput},
        RunCase{.name = "thread_count_with_a_sign",
                .args = {"-j", "+8", "tree.txt"},
                .before = {{"tree.txt", kTree}},
                .status = 2,
                .out = "",
                .err = usage_fault("invalid thread count '+8' (0 to 1024)"),
                .after = kNoOutput},
        // Compressed data: one line that names the tool, and the output left
        // as it was.
        RunCase{.name = "gzip_file",
                .args = {"tree.gz"},
                .before = {{"tree.gz", kGzip}, {"vorlin.out", kPrevious}},
                .status = 1,
                .out = "",
                .err = compressed("tree.gz", "gzip", "tree.gz"),
                .after = {{"vorlin.out", kPrevious}}},
        RunCase{.name = "bzip2_file",
                .args = {"tree.bz2", "answer.txt"},
                .before = {{"tree.bz2", kBzip2}, {"answer.txt", kPrevious}},
                .status = 1,
                .out = "",
                .err = compressed("tree.bz2", "bzip2", "tree.bz2"),
                .after = {{"answer.txt", kPrevious}}},
        RunCase{.name = "xz_file",
                .args = {"tree.xz"},
                .before = {{"tree.xz", kXz}},
                .status = 1,
                .out = "",
                .err = compressed("tree.xz", "xz", "tree.xz"),
                .after = kNoOutput},
        RunCase{.name = "zstd_file",
                .args = {"-j", "3", "tree.zst"},
                .before = {{"tree.zst", kZstd}},
                .status = 1,
                .out = "",
                .err = compressed("tree.zst", "zstd", "tree.zst"),
                .after = kNoOutput},
        RunCase{.name = "gzip_pipe",
                .args = {"-"},
                .before = {{"vorlin.out", kPrevious}},
                .input = kGzip,
                .status = 1,
                .out = "",
                .err = compressed("<stdin>", "gzip", "FILE"),
                .after = {{"vorlin.out", kPrevious}}},
        RunCase{.name = "xz_pipe_to_pipe",
                .args = {"-j", "4", "-", "-"},
                .input = kXz,
                .status = 1,
                .out = "",
                .err = compressed("<stdin>", "xz", "FILE"),
                .after = kNoOutput},
        RunCase{.name = "compressed_name_quoted_for_the_shell",
                .args = {"my tree's.gz"},
                .before = {{"my tree's.gz", kGzip}},
                .status = 1,
                .out = "",
                .err = compressed("my tree's.gz", "gzip", "'my tree'\\''s.gz'"),
                .after = kNoOutput},
        RunCase{.name = "compressed_name_with_a_line_break",
                .args = {"t\n.gz"},
                .before = {{"t\n.gz", kGzip}},
                .status = 1,
                .out = "",
                .err = compressed("\"t\\x0a.gz\"", "gzip", "$'t\\x0a.gz'"),
                .after = kNoOutput},
        RunCase{.name = "compressed_name_like_an_option",
                .args = {"--", "-x.gz"},
                .before = {{"-x.gz", kGzip}},
                .status = 1,
                .out = "",
                .err = compressed("-x.gz", "gzip", "./-x.gz"),
                .after = kNoOutput},
        // Part of a magic is no compressed data: the token it is.
        RunCase{.name = "gzip_first_byte_alone",
                .args = {"-", "-"},
                .input = "\x1f",
                .status = 1,
                .out = "",
                .err = "vorlin: <stdin>:1: expected the vertex count, found \"\\x1f\"\n",
                .after = kNoOutput},
        RunCase{.name = "zstd_cut_short",
                .args = {"short.zst"},
                .before = {{"short.zst", "\x28\xb5\x2f"}},
                .status = 1,
                .out = "",
                .err = "vorlin: short.zst:1: expected the vertex count, found \"(\\xb5/\"\n",
                .after = kNoOutput}),
    [](const auto& param) { return param.param.name; });

// A large file is read on several threads; compressed data there gets the
// same line as anywhere.
TEST(CommandLineRun, LargeCompressedFileOnThreads) {
  // The first of each pair is passed to compressed(), so it has to be the word the message uses
  // both for the format and for the command.
  const std::vector<std::pair<std::string, std::string>> kinds = {
      {"gzip", kGzip}, {"bzip2", kBzip2}, {"xz", kXz}, {"zstd", kZstd}};
  for (const auto& [format, magic] : kinds) {
    // The checks below run for eight combinations of format and thread count; this puts the format
    // into the report of a failure.
    SCOPED_TRACE(format);
    test::ScratchDir dir;
    // The magic has to be the very start of the file, as it is the one thing that tells this data
    // from a faulty tree. All that follows is the same for each format.
    std::string data = magic;
    // Past the smallest file the threads take, with white space and digits
    // that a reader may take for tokens.
    for (std::size_t i = 0; data.size() < (std::size_t{5} << 20); ++i) {
      // Gives "\n123456\n890123\n" and so on: a line break at each i divisible by 7, digits
      // between. One byte is added a turn, so the file ends up at exactly 5 MiB, 5,242,880 bytes,
      // whatever the length of the magic.
      data += (i % 7 == 0) ? '\n' : static_cast<char>('0' + i % 10);
    }
    // Written once for both thread counts, as a run reads it and leaves it unchanged.
    test::write_file(dir / "big", data);
    test::write_file(dir / "vorlin.out", kPrevious);
    // One thread and a team must end in the same message. Were the magic looked for on one of
    // these paths alone, the other would report a faulty token somewhere in the digits.
    for (const char* threads : {"1", "4"}) {
      // No output operand, so the answer would go to vorlin.out, the file that is checked below.
      const test::Run run = test::run_vorlin(dir, {"-j", threads, "big"});
      EXPECT_EQ(run.status, 1);
      // Compared whole, so a second message, say from another thread that met a bad token in its
      // own part, would fail here.
      EXPECT_EQ(run.err, compressed("big", format, "big"));
      EXPECT_EQ(test::read_file(dir / "vorlin.out"), kPrevious);
    }
  }
}

// The path 1-2-3-4 of unit weights: NS = NL = k is met by 1-(k+1) for k up
// to 3, twice for k = 2.
const std::string kPath4 = "4 0 0\n1 2 1\n2 3 1\n3 4 1\n";
// The path 5-7-9 without a header: 5-7 weighs 1, 7-9 weighs 2.
const std::string kBare = "5 7 1\n7 9 2\n";
// A question file, a faulty tree beside it: the file is read first, so its
// faults come before the tree's.
std::vector<File> questions_beside_a_faulty_tree(const std::string& questions) {
  // The "x" is no vertex count, so had the tree been read first, the message would be
  // "vorlin.in:1: expected the vertex count" in place of the one about the questions. The case
  // good_questions_then_the_tree_fault shows that message once the questions are sound. answer.txt
  // is there to be found unchanged, through kPreviousKept.
  return {{"q.txt", questions}, {"vorlin.in", "x"}, {"answer.txt", kPrevious}};
}
// Serves as `before` and as `after`: what was there has to be there still. It copies kPrevious
// when it is initialized, so it must stay below it; objects of one source file are initialized in
// the order they are defined.
const std::vector<File> kPreviousKept = {{"answer.txt", kPrevious}};
// The path 1-2-3-4-5 with weights -2^63, -2^63, 2^63 - 1, 2^63 - 1.
const std::string kWide =
    "5 -2 4\n1 2 -9223372036854775808\n2 3 -9223372036854775808\n"
    "3 4 9223372036854775807\n4 5 9223372036854775807\n";

INSTANTIATE_TEST_SUITE_P(
    Questions, CommandLineRunTest,
    ::testing::Values(
        // -Q and --query, answered in the order given, timing once.
        RunCase{.name = "short_and_long_in_order",
                .args = {"-Q", "3,3", "--query=1,1", "--query", "2,2", "-", "-"},
                .input = kPath4,
                .status = 0,
                .out = "1 4\n1 2\n1 3\n",
                .err = "0\n",
                .after = kNoOutput},
        RunCase{.name = "header_question_ignored",
                .args = {"-q", "-Q", "9,9", "-", "-"},
                .input = "4 2 2\n1 2 1\n2 3 1\n3 4 1\n",
                .status = 0,
                .out = "0 0\n",
                .err = ""},
        RunCase{.name = "blocks_to_a_file_end_without_a_break",
                .args = {"-Q", "1,1", "-Q", "2,2", "tree.txt", "answer.txt"},
                .before = {{"tree.txt", kPath4}, {"answer.txt", kPrevious}},
                .status = 0,
                .out = "",
                .err = "0\n",
                .after = {{"answer.txt", "1 2\n1 3"}}},
        RunCase{.name = "blocks_with_path_and_count",
                .args = {"-Q", "2,2", "-Q", "9,2", "-Q", "3,3", "--path", "--count", "-", "-"},
                .input = kPath4,
                .status = 0,
                .out = "1 3\n1 2 3\n2\n0 0\n\n0\n1 4\n1 2 3 4\n1\n",
                .err = "0\n"},
        // NL = 0 settles a question without a search; the timing line comes
        // only when some question searched.
        RunCase{.name = "no_edges_questions_search_nothing",
                .args = {"-Q", "0,0", "-Q", "5,0", "--path", "--count", "-", "-"},
                .input = kPath4,
                .status = 0,
                .out = "1 1\n1\n4\n0 0\n\n0\n",
                .err = ""},
        RunCase{.name = "one_search_among_them_times_once",
                .args = {"-Q", "0,0", "-Q", "1,1", "-Q", "0,0", "-", "-"},
                .input = kPath4,
                .status = 0,
                .out = "1 1\n1 2\n1 1\n",
                .err = "0\n"},
        RunCase{.name = "negative_lengths_have_no_pair",
                .args = {"--count", "-Q", "1,-1", "-Q", "-2147483648,-2147483648", "-", "-"},
                .input = kPath4,
                .status = 0,
                .out = "0 0\n0\n0 0\n0\n",
                .err = "0\n"},
        // Question files: comments, blank lines, any white space within a
        // line; their questions stand where the option does.
        RunCase{.name = "file_among_questions_in_place",
                .args = {"-q", "-Q", "1,1", "--queries=q.txt", "-Q", "0,0", "tree.txt", "-"},
                .before = {{"q.txt", "# a sweep\n\n3 3\n  # indented\n\t2\t2\r\n"},
                           {"tree.txt", kPath4}},
                .status = 0,
                .out = "1 2\n1 4\n1 3\n1 1\n",
                .err = ""},
        RunCase{.name = "file_twice_and_separate_argument",
                .args = {"-q", "--queries", "q.txt", "--queries=q.txt", "tree.txt", "-"},
                .before = {{"q.txt", "1 1\n2 2"}, {"tree.txt", kPath4}},
                .status = 0,
                .out = "1 2\n1 3\n1 2\n1 3\n",
                .err = ""},
        RunCase{.name = "file_from_standard_input",
                .args = {"-q", "--queries=-", "tree.txt", "-"},
                .before = {{"tree.txt", kPath4}},
                .input = "3 3\n",
                .status = 0,
                .out = "1 4\n",
                .err = ""},
        // JSON: a line per question, each ending in a line break, files too.
        RunCase{.name = "json_with_path_and_count",
                .args = {"--format=json", "-Q", "2,2", "-Q", "9,2", "-Q", "0,0", "--path",
                         "--count", "-", "-"},
                .input = kPath4,
                .status = 0,
                .out = "{\"sum\":2,\"edges\":2,\"pair\":[1,3],\"path\":[1,2,3],\"count\":2}\n"
                       "{\"sum\":9,\"edges\":2,\"pair\":null,\"path\":[],\"count\":0}\n"
                       "{\"sum\":0,\"edges\":0,\"pair\":[1,1],\"path\":[1],\"count\":4}\n",
                .err = "0\n"},
        RunCase{.name = "json_of_the_header_question_to_a_file",
                .args = {"-q", "--format=json", "tree.txt", "answer.txt"},
                .before = {{"tree.txt", kTree}, {"answer.txt", kPrevious}},
                .status = 0,
                .out = "",
                .err = "",
                .after = {{"answer.txt", "{\"sum\":2,\"edges\":2,\"pair\":[1,3]}\n"}}},
        // Weights and sums of 64 bits: 1-2-3 adds up to -2^64, which is 0
        // only modulo 2^64, and 3-4-5 to 2^64 - 2, which is not -2.
        RunCase{.name = "sums_of_64_bits",
                .args = {"-q", "--count", "--path", "-Q", "0,2", "-Q", "-1,2", "-Q",
                         "9223372036854775807,1", "-Q", "-9223372036854775808,1", "-Q", "-2,4", "-",
                         "-"},
                .input = kWide,
                .status = 0,
                .out = "0 0\n\n0\n2 4\n2 3 4\n1\n3 4\n3 4\n2\n1 2\n1 2\n2\n1 5\n1 2 3 4 5\n1\n",
                .err = ""},
        RunCase{.name = "sums_of_64_bits_json",
                .args = {"-q", "--format=json", "--count", "-Q", "-9223372036854775808,1", "-Q",
                         "0,2", "-", "-"},
                .input = kWide,
                .status = 0,
                .out = "{\"sum\":-9223372036854775808,\"edges\":1,\"pair\":[1,2],\"count\":2}\n"
                       "{\"sum\":0,\"edges\":2,\"pair\":null,\"count\":0}\n",
                .err = ""},
        RunCase{
            .name = "header_sum_of_64_bits_json",
            .args = {"-q", "--format=json", "-", "-"},
            .input =
                "3 -9223372036854775808 2\n1 2 -4611686018427387904\n2 3 -4611686018427387904\n",
            .status = 0,
            .out = "{\"sum\":-9223372036854775808,\"edges\":2,\"pair\":[1,3]}\n",
            .err = ""},
        RunCase{.name = "text_format_named",
                .args = {"-q", "--format=text", "-", "-"},
                .input = kTree,
                .status = 0,
                .out = "1 3\n",
                .err = ""},
        // --no-header: the edges alone, n one more than their number.
        RunCase{.name = "no_header_without_vertex_1",
                .args = {"-q", "--no-header", "-Q", "3,2", "-Q", "0,0", "-Q", "1,1", "--path",
                         "--count", "-", "-"},
                .input = kBare,
                .status = 0,
                .out = "5 9\n5 7 9\n1\n5 5\n5\n3\n5 7\n5 7\n1\n",
                .err = ""},
        RunCase{.name = "no_header_ids_1_to_n",
                .args = {"-q", "--no-header", "-Q", "2,2", "-", "-"},
                .input = "2 3 1\n1 2 1\n",
                .status = 0,
                .out = "1 3\n",
                .err = ""},
        RunCase{.name = "no_header_ids_past_n",
                .args = {"-q", "--no-header", "-Q", "2,2", "--path", "-", "-"},
                .input = "1 10 1\n10 2000000000 1\n",
                .status = 0,
                .out = "1 2000000000\n1 10 2000000000\n",
                .err = ""},
        RunCase{.name = "no_header_json",
                .args = {"-q", "--no-header", "--format=json", "-Q", "3,2", "-Q", "0,0", "--path",
                         "-", "-"},
                .input = kBare,
                .status = 0,
                .out = "{\"sum\":3,\"edges\":2,\"pair\":[5,9],\"path\":[5,7,9]}\n"
                       "{\"sum\":0,\"edges\":0,\"pair\":[5,5],\"path\":[5]}\n",
                .err = ""},
        RunCase{.name = "no_header_forest",
                .args = {"--no-header", "-Q", "1,1", "-", "answer.txt"},
                .before = kPreviousKept,
                .input = "5 7 1\n8 9 2\n",
                .status = 1,
                .out = "",
                .err = "vorlin: <stdin>:2: the 2 edges name 4 vertices, not the 3 of one tree\n",
                .after = kPreviousKept},
        RunCase{.name = "no_header_forest_with_a_cycle_names_the_cycle",
                .args = {"--no-header", "-Q", "1,1", "-", "-"},
                .input = "5 7 1\n7 9 1\n9 5 1\n20 30 1\n40 50 1\n",
                .status = 1,
                .out = "",
                .err = "vorlin: <stdin>:3: edge 9-5 closes a cycle\n"},
        RunCase{.name = "no_header_cycle",
                .args = {"--no-header", "-Q", "1,1", "-", "-"},
                .input = "1 2 1\n2 3 1\n3 1 1\n",
                .status = 1,
                .out = "",
                .err = "vorlin: <stdin>:3: edge 3-1 closes a cycle\n"},
        RunCase{.name = "no_header_given_a_header",
                .args = {"--no-header", "-Q", "1,1", "-", "-"},
                .input = "3 2 2\n1 2 1\n2 3 1\n",
                .status = 1,
                .out = "",
                .err = "vorlin: <stdin>:3: edge 2-3 is given twice\n"},
        RunCase{.name = "no_header_no_edge",
                .args = {"--no-header", "-Q", "1,1", "-", "answer.txt"},
                .before = kPreviousKept,
                .input = "\n\n",
                .status = 1,
                .out = "",
                .err = "vorlin: <stdin>:1: expected at least one edge, found end of file\n",
                .after = kPreviousKept},
        RunCase{.name = "no_header_edge_cut_short",
                .args = {"--no-header", "-Q", "1,1", "-", "-"},
                .input = "1 2 3\n4 5",
                .status = 1,
                .out = "",
                .err = "vorlin: <stdin>:2: expected an edge weight, found end of file\n"},
        RunCase{.name = "no_header_loop",
                .args = {"--no-header", "-Q", "1,1", "-", "-"},
                .input = "1 2 3\n4 4 1\n",
                .status = 1,
                .out = "",
                .err = "vorlin: <stdin>:2: edge 4-4 joins a vertex to itself\n"},
        RunCase{.name = "no_header_without_questions",
                .args = {"--no-header", "tree.txt", "answer.txt"},
                .before = {{"tree.txt", kBare}, {"answer.txt", kPrevious}},
                .status = 2,
                .out = "",
                .err = usage_fault("--no-header needs questions from -Q or --queries"),
                .after = kPreviousKept},
        // Faulty questions on the command line: nothing read or written.
        RunCase{.name = "question_without_comma",
                .args = {"-Q", "5", "vorlin.in", "answer.txt"},
                .before = {{"vorlin.in", "x"}, {"answer.txt", kPrevious}},
                .status = 2,
                .out = "",
                .err = "vorlin: invalid question '5' (expected NS,NL; see vorlin --help)\n",
                .after = kPreviousKept},
        RunCase{.name = "question_of_three",
                .args = {"--query=1,2,3"},
                .before = kUnreadable,
                .status = 2,
                .out = "",
                .err = "vorlin: invalid question '1,2,3' (expected NS,NL; see vorlin --help)\n",
                .after = kNoOutput},
        RunCase{.name = "question_not_numbers",
                .args = {"-Q", "a,b"},
                .before = kUnreadable,
                .status = 2,
                .out = "",
                .err = "vorlin: invalid question 'a,b' (expected NS,NL; see vorlin --help)\n",
                .after = kNoOutput},
        RunCase{
            .name = "question_out_of_range",
            .args = {"-Q", "1,2147483648"},
            .before = kUnreadable,
            .status = 2,
            .out = "",
            .err = "vorlin: invalid question '1,2147483648' (expected NS,NL; see vorlin --help)\n",
            .after = kNoOutput},
        RunCase{.name = "question_with_a_space",
                .args = {"-Q", "1, 2"},
                .before = kUnreadable,
                .status = 2,
                .out = "",
                .err = "vorlin: invalid question '1, 2' (expected NS,NL; see vorlin --help)\n",
                .after = kNoOutput},
        RunCase{.name = "question_missing",
                .args = {"--query"},
                .before = kUnreadable,
                .status = 2,
                .out = "",
                .err = usage_fault("option '--query' requires an argument"),
                .after = kNoOutput},
        RunCase{
            .name = "question_options_ambiguous",
            .args = {"--que=1,1"},
            .before = kUnreadable,
            .status = 2,
            .out = "",
            .err = usage_fault("option '--que' is ambiguous; possibilities: '--query' '--queries'"),
            .after = kNoOutput},
        RunCase{.name = "shortest_quiet_still_quiet",
                .args = {"--q", "-", "-"},
                .input = kTree,
                .status = 0,
                .out = "1 3\n",
                .err = ""},
        RunCase{.name = "unknown_format",
                .args = {"--format=xml"},
                .before = kUnreadable,
                .status = 2,
                .out = "",
                .err = "vorlin: invalid format 'xml' (expected text or json; see vorlin --help)\n",
                .after = kNoOutput},
        RunCase{.name = "questions_and_tree_both_from_stdin",
                .args = {"--queries=-", "-", "-"},
                .input = "1 1\n",
                .status = 2,
                .out = "",
                .err = usage_fault("--queries=- and INPUT - cannot both read standard input")},
        RunCase{.name = "questions_from_stdin_twice",
                .args = {"--queries=-", "--queries=-"},
                .before = kUnreadable,
                .input = "1 1\n",
                .status = 2,
                .out = "",
                .err = usage_fault("--queries=- given more than once"),
                .after = kNoOutput},
        // Other names of what standard input holds, here a pipe: what they
        // open is compared, not how they are spelled.
        RunCase{
            .name = "questions_from_dev_stdin_and_tree_from_stdin",
            .args = {"--queries=/dev/stdin", "-", "-"},
            .input = "1 1\n",
            .status = 2,
            .out = "",
            .err = usage_fault("--queries=/dev/stdin and INPUT - cannot both read standard input")},
        RunCase{
            .name = "questions_from_fd_0_and_tree_from_stdin",
            .args = {"--queries=/dev/fd/0", "-", "answer.txt"},
            .input = "1 1\n",
            .status = 2,
            .out = "",
            .err = usage_fault("--queries=/dev/fd/0 and INPUT - cannot both read standard input"),
            .after = {{"answer.txt", std::nullopt}}},
        RunCase{
            .name = "questions_from_stdin_and_tree_from_dev_stdin",
            .args = {"--queries=-", "/dev/stdin", "-"},
            .input = "1 1\n",
            .status = 2,
            .out = "",
            .err = usage_fault("--queries=- and INPUT /dev/stdin cannot both read standard input")},
        RunCase{
            .name = "questions_and_tree_both_from_dev_stdin",
            .args = {"--queries=/proc/self/fd/0", "/dev/stdin"},
            .input = "1 1\n",
            .status = 2,
            .out = "",
            .err = usage_fault("--queries=/proc/self/fd/0 and INPUT /dev/stdin cannot both read "
                               "standard input"),
            .after = kNoOutput},
        RunCase{.name = "questions_from_stdin_under_two_names",
                .args = {"--queries=-", "-Q", "1,1", "--queries=/dev/stdin"},
                .before = kUnreadable,
                .input = "1 1\n",
                .status = 2,
                .out = "",
                .err = usage_fault(
                    "--queries=- and --queries=/dev/stdin cannot both read standard input"),
                .after = kNoOutput},
        RunCase{.name = "questions_from_dev_stdin_twice",
                .args = {"--queries=/dev/stdin", "--queries=/dev/stdin"},
                .before = kUnreadable,
                .input = "1 1\n",
                .status = 2,
                .out = "",
                .err = usage_fault("--queries=/dev/stdin given more than once"),
                .after = kNoOutput},
        // Named once, /dev/stdin is standard input as any file is.
        RunCase{.name = "questions_from_dev_stdin_alone",
                .args = {"-q", "--queries=/dev/stdin", "tree.txt", "-"},
                .before = {{"tree.txt", kTree}},
                .input = "2 2\n1 1\n",
                .status = 0,
                .out = "1 3\n1 2\n",
                .err = ""},
        RunCase{.name = "empty_questions_file",
                .args = {"--queries=", "vorlin.in", "answer.txt"},
                .before = kUnreadable,
                .status = 2,
                .out = "",
                .err = usage_fault("empty file name for --queries"),
                .after = {{"answer.txt", std::nullopt}}},
        RunCase{.name = "empty_input",
                .args = {"", "answer.txt"},
                .status = 2,
                .out = "",
                .err = usage_fault("empty file name for INPUT"),
                .after = {{"answer.txt", std::nullopt}}},
        RunCase{.name = "empty_output",
                .args = {"vorlin.in", ""},
                .before = kUnreadable,
                .status = 2,
                .out = "",
                .err = usage_fault("empty file name for OUTPUT"),
                .after = kNoOutput},
        // Faulty question files: named by file and line, before the tree is
        // read, the output left as it was.
        RunCase{.name = "file_missing",
                .args = {"--queries=none.txt", "vorlin.in", "answer.txt"},
                .before = questions_beside_a_faulty_tree("1 1\n"),
                .status = 1,
                .out = "",
                .err = "vorlin: none.txt: No such file or directory\n",
                .after = kPreviousKept},
        RunCase{.name = "file_empty",
                .args = {"--queries=q.txt", "vorlin.in", "answer.txt"},
                .before = questions_beside_a_faulty_tree(""),
                .status = 1,
                .out = "",
                .err = "vorlin: q.txt:1: expected a question, found end of file\n",
                .after = kPreviousKept},
        RunCase{.name = "file_of_comments_only",
                .args = {"--queries=q.txt", "vorlin.in", "answer.txt"},
                .before = questions_beside_a_faulty_tree("# nothing\n\n# asked\n\n"),
                .status = 1,
                .out = "",
                .err = "vorlin: q.txt:3: expected a question, found end of file\n",
                .after = kPreviousKept},
        RunCase{.name = "file_line_short_of_its_edge_count",
                .args = {"--queries=q.txt", "vorlin.in", "answer.txt"},
                .before = questions_beside_a_faulty_tree("1 1\n\n2\n3 3\n"),
                .status = 1,
                .out = "",
                .err = "vorlin: q.txt:3: expected the required edge count, found end of line\n",
                .after = kPreviousKept},
        RunCase{.name = "file_ends_before_an_edge_count",
                .args = {"--queries=q.txt", "vorlin.in", "answer.txt"},
                .before = questions_beside_a_faulty_tree("1 1\n2"),
                .status = 1,
                .out = "",
                .err = "vorlin: q.txt:2: expected the required edge count, found end of file\n",
                .after = kPreviousKept},
        RunCase{.name = "file_line_of_three",
                .args = {"--queries=q.txt", "vorlin.in", "answer.txt"},
                .before = questions_beside_a_faulty_tree("1 1\n2 2 2\n"),
                .status = 1,
                .out = "",
                .err = "vorlin: q.txt:2: expected the end of the line, found \"2\"\n",
                .after = kPreviousKept},
        RunCase{.name = "file_comment_after_a_question",
                .args = {"--queries=q.txt", "vorlin.in", "answer.txt"},
                .before = questions_beside_a_faulty_tree("1 1 # first\n"),
                .status = 1,
                .out = "",
                .err = "vorlin: q.txt:1: expected the end of the line, found \"#\"\n",
                .after = kPreviousKept},
        RunCase{.name = "file_sum_not_a_number",
                .args = {"--queries=q.txt", "vorlin.in", "answer.txt"},
                .before = questions_beside_a_faulty_tree("\n\x01x 1\n"),
                .status = 1,
                .out = "",
                .err = "vorlin: q.txt:2: expected the required weight sum, found \"\\x01x\"\n",
                .after = kPreviousKept},
        RunCase{.name = "file_count_not_a_number",
                .args = {"--queries=q.txt", "vorlin.in", "answer.txt"},
                .before = questions_beside_a_faulty_tree("1 1.5\n"),
                .status = 1,
                .out = "",
                .err = "vorlin: q.txt:1: expected the required edge count, found \"1.5\"\n",
                .after = kPreviousKept},
        RunCase{
            .name = "file_sum_out_of_range",
            .args = {"--queries=q.txt", "vorlin.in", "answer.txt"},
            .before = questions_beside_a_faulty_tree("-9223372036854775809 1\n"),
            .status = 1,
            .out = "",
            .err = "vorlin: q.txt:1: expected the required weight sum from -9223372036854775808 to "
                   "9223372036854775807, found \"-9223372036854775809\"\n",
            .after = kPreviousKept},
        RunCase{.name = "file_fault_after_good_questions_and_dash_q",
                .args = {"-Q", "1,1", "--queries=q.txt", "vorlin.in", "answer.txt"},
                .before = questions_beside_a_faulty_tree("1 1\n2 2\n# fine so far\nz 3\n"),
                .status = 1,
                .out = "",
                .err = "vorlin: q.txt:4: expected the required weight sum, found \"z\"\n",
                .after = kPreviousKept},
        RunCase{.name = "file_from_stdin_named_stdin",
                .args = {"--queries=-", "tree.txt", "-"},
                .before = {{"tree.txt", kTree}},
                .input = "1 x\n",
                .status = 1,
                .out = "",
                .err = "vorlin: <stdin>:1: expected the required edge count, found \"x\"\n"},
        RunCase{.name = "good_questions_then_the_tree_fault",
                .args = {"--queries=q.txt", "vorlin.in", "answer.txt"},
                .before = questions_beside_a_faulty_tree("1 1\n"),
                .status = 1,
                .out = "",
                .err = "vorlin: vorlin.in:1: expected the vertex count, found \"x\"\n",
                .after = kPreviousKept}),
    [](const auto& param) { return param.param.name; });

// One JSON line as the program writes it, read back strictly: an object of
// the keys in the documented order, integers, null, arrays of integers, no
// white space.
struct JsonAnswer {
  // Both keys are required, so there is no state for "absent". Both are 64 bits wide here, enough
  // for the extreme sums and for any edge count asked, so a value cannot be cut on the way to the
  // comparison.
  std::int64_t sum = 0, edges = 0;
  // None stands for "pair":null. The key itself is required, so a line without it does not parse
  // at all. When there is a value, parse() has made sure that it holds two ids.
  std::optional<std::vector<std::int64_t>> pair;
  // None means that the line has no such key, which differs from an empty list: with --path a
  // question without a pair still has "path":[].
  std::optional<std::vector<std::int64_t>> path;
  // None means that the line has no such key; a count of 0 is a value like any other.
  std::optional<std::int64_t> count;
};

// Reads from left to right with one cursor, at_, that moves past each piece it recognizes. There
// is no going back: the first piece that does not fit ends parse() with no result, so helpers may
// leave the cursor in the middle of something they failed on. An object is good for one parse(),
// as nothing sets the cursor back to the start.
class JsonLine {
 public:
  // Keeps a view and no copy, so the text has to outlive the object. The test passes an element of
  // a vector that stays alive and unchanged throughout the loop.
  explicit JsonLine(std::string_view text) : text_(text) {}

  // Gives the answer when the whole line has the expected form, and nothing otherwise, without
  // saying where it failed. The test therefore puts the line itself into its trace.
  std::optional<JsonAnswer> parse() {
    JsonAnswer answer;
    std::optional<std::vector<std::int64_t>> pair;
    // The operands are the pieces of the line in their order. || stops at the first that fails, so
    // each piece is tried only when all those before it fit, with the cursor just behind them.
    if (!take("{") || !key("sum") || !integer(answer.sum) || !take(",") || !key("edges") ||
        !integer(answer.edges) || !take(",") || !key("pair")) {
      return std::nullopt;
    }
    // On "null" the pair stays without a value. Anything else has to be an array, and a failed
    // take() has left the cursor where it was, so array() starts at the same character.
    if (!take("null")) {
      answer.pair.emplace();
      // array() takes a list of any length, so the size is checked apart: [], [1] and [1,2,3] are
      // all well-formed lists but no pairs.
      if (!array(*answer.pair) || answer.pair->size() != 2) return std::nullopt;
    }
    // The comma is part of the word, so a line without a path has nothing taken from it and goes
    // on to the count or the closing brace. The fixed order follows from the two steps: if the
    // count came first, it would be taken below and "}" would then meet the comma before the path.
    if (take(",\"path\":")) {
      answer.path.emplace();
      if (!array(*answer.path)) return std::nullopt;
    }
    // Tried after the path, whether or not there was one, so a line may have either key, both or
    // neither. Set to 0 first, as integer() needs a place to write to.
    if (take(",\"count\":")) {
      answer.count.emplace();
      if (!integer(*answer.count)) return std::nullopt;
    }
    // The cursor has to be at the very end too, so anything behind the closing brace, even a blank
    // or a carriage return, makes the line invalid. The line break is gone by now, taken off by
    // lines_of().
    if (!take("}") || at_ != text_.size()) return std::nullopt;
    return answer;
  }

 private:
  // Moves the cursor past `word` if the text goes on with it, and leaves it alone if not; the
  // optional parts of parse() rely on that. At the end of the text substr() gives an empty view,
  // so every word used here fails there.
  bool take(std::string_view word) {
    if (text_.substr(at_).starts_with(word)) {
      // The word was just found at the cursor, so this cannot take at_ past the end of the text,
      // where substr() would throw.
      at_ += word.size();
      return true;
    }
    return false;
  }
  // Takes the name with its quotes and colon, such as "sum": with no white space between. If it
  // fails halfway the cursor has already moved, which does no harm as parse() gives up at once.
  bool key(std::string_view name) { return take("\"") && take(name) && take("\":"); }
  // Reads a decimal integer of 64 bits at the cursor, with a minus sign if there is one.
  // std::from_chars skips no white space and takes no plus sign, which keeps the form strict where
  // a stream or strtoll would let both pass.
  bool integer(std::int64_t& value) {
    const char* const begin = text_.data() + at_;
    // The end is given explicitly because a view need not be followed by a zero byte. The read
    // stops at the first character that is no digit: in "[1,3]" the first call takes 1 and leaves
    // the comma.
    const auto [end, error] = std::from_chars(begin, text_.data() + text_.size(), value);
    // Also refuses a number outside 64 bits, as from_chars reports that as an error instead of
    // wrapping round. -9223372036854775808 still fits. The cursor has not moved when this returns.
    if (error != std::errc() || end == begin) return false;
    at_ += static_cast<std::size_t>(end - begin);
    return true;
  }
  // Reads a list of integers with no white space and appends them to `values`. For [1,3]: "[" is
  // taken, then 1, the comma leads to another turn for 3, no comma follows, and "]" ends it.
  bool array(std::vector<std::int64_t>& values) {
    if (!take("[")) return false;
    // The empty list is settled first, since the loop below wants a number in its first turn and
    // would refuse [].
    if (take("]")) return true;
    do {
      // The number is read straight into the new element. If that fails a 0 is left behind in the
      // list, which nobody sees, as parse() then returns nothing. This is also how [1,] is
      // refused: after a comma there must be a number.
      values.emplace_back();
      if (!integer(values.back())) return false;
    } while (take(","));
    return take("]");
  }

  // Not owned; see the constructor for how long the text must live.
  std::string_view text_;
  // How much of text_ has been taken, from 0 up to its size and not beyond, as it grows by the
  // length of what was just matched.
  std::size_t at_ = 0;
};

// Keeps empty lines, which matters because a question without a pair has an empty path line: "0
// 0\n\n0\n" gives "0 0", "" and "0". A line break at the very end adds no further line, so this
// cannot tell whether it is there; the test checks that by itself.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // The condition fails once there is nothing left to read, so the empty line after a final break
  // is not added.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The integers of a line of the text form. An empty line gives an empty list, which is what
// "path":[] parses to, so both forms of "no path" compare equal. Reading stops without a word at
// the first thing that is no number, so a line with rubbish in it shows up as a list too short.
std::vector<std::int64_t> numbers_of(const std::string& line) {
  std::vector<std::int64_t> numbers;
  std::istringstream in(line);
  for (std::int64_t value; in >> value;) numbers.push_back(value);
  return numbers;
}

// The JSON lines, parsed back, say what the text blocks say, question by
// question, on a tree with answers and without, ids out of order.
TEST(CommandLineRun, JsonLinesAgreeWithTheTextBlocks) {
  // Seven vertices with ids out of order and one far above the rest, weights that are negative and
  // zero among them. The header asks 0 0, but the questions given by -Q take its place.
  const std::string tree = "7 0 0\n1 5 2\n5 3 -1\n3 7 4\n5 2000000000 1\n1 6 3\n6 4 0\n";
  // Five have a pair: 1,2 by 1-5-3 (2 - 1), 5,3 by 1-5-3-7 (2 - 1 + 4), 2,1 by 1-5, 0,0 by vertex
  // 1 with itself and 3,1 by 1-6. The others have none: a sum with no edges, a sum out of reach, 4
  // over two edges, a negative length, and both numbers at the ends of the 32-bit range.
  const std::vector<std::pair<std::int64_t, std::int64_t>> questions = {
      {1, 2},  {5, 3}, {2, 1}, {0, 0},  {7, 0},
      {99, 2}, {4, 2}, {3, 1}, {1, -5}, {-2147483648, 2147483647}};
  // With --path and --count each text block is three lines long, pair, path and count, even for a
  // question without a pair. The indexes 3 * i below depend on that.
  std::vector<std::string> args = {"-q", "--path", "--count"};
  for (const auto& [sum, edges] : questions) {
    args.push_back("-Q");
    // Some of these begin with a minus sign, as "-2147483648,2147483647" does; coming right after
    // -Q they must be taken as its argument and not as options.
    args.push_back(std::to_string(sum) + "," + std::to_string(edges));
  }
  args.push_back("-");
  args.push_back("-");
  test::ScratchDir dir;
  const test::Run text = test::run_vorlin(dir, args, tree);
  // The second run has the same arguments but for this one, so any difference between the two
  // outputs comes from the format. It goes in front because the list ends with the operands.
  args.insert(args.begin(), "--format=json");
  const test::Run json = test::run_vorlin(dir, args, tree);
  // ASSERT, as after a failed run there would be no output worth comparing; the message of the
  // program is shown instead.
  ASSERT_EQ(text.status, 0) << text.err;
  ASSERT_EQ(json.status, 0) << json.err;
  // Has to be asked of the raw output, since lines_of() gives the same lines with and without the
  // final break.
  ASSERT_TRUE(json.out.ends_with("\n"));
  const std::vector<std::string> blocks = lines_of(text.out);
  const std::vector<std::string> objects = lines_of(json.out);
  // Three lines a question. This and the next check must stop the test when they fail, because the
  // loop indexes both lists without looking at their sizes.
  ASSERT_EQ(blocks.size(), 3 * questions.size());
  ASSERT_EQ(objects.size(), questions.size());
  // Counts the questions with a pair, to show at the end that both branches of the loop were
  // taken.
  int answered = 0;
  for (std::size_t i = 0; i < questions.size(); ++i) {
    SCOPED_TRACE(objects[i]);
    // A new JsonLine for each line, since its cursor is not set back. The parsed values are
    // copies, so they outlast this temporary.
    const std::optional<JsonAnswer> parsed = JsonLine(objects[i]).parse();
    ASSERT_TRUE(parsed);
    // The lines repeat the question, so this shows that they come in the order asked; the text
    // blocks rely on their order alone.
    EXPECT_EQ(parsed->sum, questions[i].first);
    EXPECT_EQ(parsed->edges, questions[i].second);
    const std::vector<std::int64_t> pair = numbers_of(blocks[3 * i]);
    // "0 0" is how the text form says that there is no pair. It cannot be taken for a real one, as
    // 0 is not the id of any vertex in this tree. JSON says the same with null, which the parser
    // gives as no value.
    if (pair == std::vector<std::int64_t>{0, 0}) {
      EXPECT_FALSE(parsed->pair);
    } else {
      ++answered;
      // An optional without a value is unequal to any list, so a null where the text has a pair
      // fails here without being dereferenced.
      EXPECT_EQ(parsed->pair, pair);
    }
    // A line without the path key fails as well, also where the text has an empty line: no value
    // is not equal to an empty list.
    EXPECT_EQ(parsed->path, numbers_of(blocks[3 * i + 1]));
    // at() and not [], so that an empty count line ends the test with an exception instead of
    // reading past the end of the list.
    EXPECT_EQ(parsed->count, numbers_of(blocks[3 * i + 2]).at(0));
  }
  // Both kinds of question are among them.
  EXPECT_GT(answered, 2);
  // With the questions above `answered` is 5 of 10. The two bounds leave room to change the list,
  // but would catch one in which every question has a pair, where the null branch would go
  // untested.
  EXPECT_LT(answered, static_cast<int>(questions.size()));
}

// The path walk must not depend on the process stack either.
TEST(CommandLineRun, PathOfAMillionVertexChain) {
  // The tree goes in through a pipe and the answer comes out through one, so nothing is expected
  // in this directory; the run just needs one to work in.
  test::ScratchDir dir;
  const test::Run run =
      test::run_vorlin(dir, {"--quiet", "--path", "-", "-"}, test::million_vertex_chain());
  // Stops here on a failure, as the output would otherwise be compared when it is empty or cut
  // off. A crash by a deep recursion would show up as a status other than 0.
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string pair, path;
  // The first line is the pair and the second the path. Were either missing, its string would stay
  // empty and the checks below would fail.
  std::getline(lines, pair);
  std::getline(lines, path);
  EXPECT_EQ(pair, "1 1000000");
  // The blank belongs to the check: "1" alone would also accept a path that starts at 10 or
  // 1000000. The same goes for the blank before the last id.
  EXPECT_TRUE(path.starts_with("1 "));
  EXPECT_TRUE(path.ends_with(" 1000000"));
  // One blank between neighbours, so 999,999 of them make 1,000,000 ids. With both ends known this
  // checks the length of the path without building the expected text, and a failure prints two
  // numbers and not megabytes.
  EXPECT_EQ(std::count(path.begin(), path.end(), ' '), 999'999);
}

// The same bytes whatever -j says, on a tree whose answer is known: a path
// 1-2-...-40 of unit weights, NS = NL = 3, met by 1-4 up to 37-40. (Trees
// this small are searched on the threaded paths by the in-process tests,
// which lower the program's tuning: tests/search/differential_test.cpp.)
TEST(CommandLineRun, SameAnswerOnAnyNumberOfThreads) {
  // n = 40, NS = 3, NL = 3. The question comes from the header here, as no -Q is given.
  std::string tree = "40 3 3\n";
  // v runs from 1 to 39, each joined to its successor: 39 edges, as a tree of 40 vertices must
  // have.
  for (int v = 1; v < 40; ++v) tree += std::to_string(v) + " " + std::to_string(v + 1) + " 1\n";
  // 0: one per processor.
  for (const char* threads : {"1", "2", "8", "0"}) {
    // Names the thread count in the report of a failure, since the checks are the same for each.
    SCOPED_TRACE(threads);
    test::ScratchDir dir;
    const test::Run run =
        test::run_vorlin(dir, {"-q", "-j", threads, "--path", "--count", "-", "-"}, tree);
    EXPECT_EQ(run.status, 0) << run.err;
    // 37 pairs meet the question, v and v + 3 for v from 1 to 37, so the answer has to be the
    // smallest of them and not simply one that was found. The count would be off if a pair were
    // counted twice or lost when work is divided.
    EXPECT_EQ(run.out, "1 4\n1 2 3 4\n37\n");
  }
}

// 1-2 (4), 2-3 (5), 2-4 (1), 4-5 (3): leaves 1, 3 and 5. Between any two
// vertices, 9,2 is 1 3 and 4,2 is 2 5; between leaves 4,2 has no pair.
const std::string kForked = "5 9 2\n1 2 4\n2 3 5\n2 4 1\n4 5 3\n";
const std::string kNamedForked = "a b 4\nb c 5\nb d 1\nd e 3\n";

// 4 and 5 on 600,000 lines in turn, past the mebibyte from which a file of
// ends is read on the team, a share a thread; with `last`, that on the
// last line but one, in the last share.
std::string many_ends(const std::string& last = "4") {
  // Whatever the number of lines, the set named is small: 4 and 5, and `last` if it is another.
  // The file tests how ends are read and not how many there can be.
  std::string text;
  for (int line = 1; line <= 600000; ++line) {
    text += line == 599999 ? last : line % 2 == 1 ? "4" : "5";
    // Two bytes a line make 1,200,000 in all, above the 1,048,576 of a mebibyte. Shorter or fewer
    // lines could bring the file under that size, and the cases on several threads would no longer
    // test what they are for.
    text += '\n';
  }
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CommandLineRunTest,
    ::testing::Values(
        RunCase{.name = "leaves_with_path_and_count",
                .args = {"-q", "--ends=leaves", "--path", "--count", "-Q", "9,2", "-Q", "4,2", "-",
                         "-"},
                .input = kForked,
                .status = 0,
                .out = "1 3\n1 2 3\n1\n0 0\n\n0\n",
                .err = ""},
        // Listed twice is no fault; NL = 0 gives the smallest end, counted
        // once an end.
        RunCase{.name = "file_in_json",
                .args = {"-q", "--ends=ends.txt", "--format=json", "--count", "-Q", "3,1", "-Q",
                         "0,0", "-Q", "9,2", "tree", "-"},
                .before = {{"tree", kForked}, {"ends.txt", "5\n4 5\n"}},
                .status = 0,
                .out = "{\"sum\":3,\"edges\":1,\"pair\":[4,5],\"count\":1}\n"
                       "{\"sum\":0,\"edges\":0,\"pair\":[4,4],\"count\":2}\n"
                       "{\"sum\":9,\"edges\":2,\"pair\":null,\"count\":0}\n",
                .err = ""},
        RunCase{.name = "from_stdin",
                .args = {"-q", "--ends=-", "--queries=q.txt", "tree", "-"},
                .before = {{"tree", kForked}, {"q.txt", "3 1\n5 1\n"}},
                .input = "\t4 5\r\n3\n",
                .status = 0,
                .out = "4 5\n0 0\n",
                .err = ""},
        RunCase{.name = "empty_set",
                .args = {"-q", "--ends=ends.txt", "--count", "--path", "-Q", "0,0", "-Q", "3,1",
                         "tree", "-"},
                .before = {{"tree", kForked}, {"ends.txt", " \n\n"}},
                .status = 0,
                .out = "0 0\n\n0\n0 0\n\n0\n",
                .err = ""},
        RunCase{.name = "names",
                .args = {"-q", "--names", "--no-header", "--ends=ends.txt", "--path", "-Q",
                         "9,2", "-Q", "4,2", "tree", "-"},
                .before = {{"tree", kNamedForked}, {"ends.txt", "e\nc a\n"}},
                .status = 0,
                .out = "a c\na b c\n0 0\n\n",
                .err = ""},
        RunCase{.name = "large_file_on_threads",
                .args = {"-q", "-j", "4", "--ends=ends.txt", "-Q", "3,1", "-Q", "9,2", "tree", "-"},
                .before = {{"tree", kForked}, {"ends.txt", many_ends()}},
                .status = 0,
                .out = "4 5\n0 0\n",
                .err = ""},
        // Faults in the file of ends: the answer is left as it was.
        RunCase{
            .name = "unknown_vertex_at_its_line",
            .args = {"--ends=ends.txt", "tree"},
            .before = {{"tree", kForked}, {"ends.txt", "4\n\n 5 9 9\n"}, {"vorlin.out", kPrevious}},
            .status = 1,
            .out = "",
            .err = "vorlin: ends.txt:3: the tree has no vertex 9\n",
            .after = {{"vorlin.out", kPrevious}}},
        RunCase{.name = "unknown_vertex_in_the_last_share",
                .args = {"-j", "4", "--ends=ends.txt", "tree"},
                .before = {{"tree", kForked}, {"ends.txt", many_ends("9")}},
                .status = 1,
                .out = "",
                .err = "vorlin: ends.txt:599999: the tree has no vertex 9\n",
                .after = kNoOutput},
        RunCase{.name = "unknown_vertex_from_stdin",
                .args = {"-q", "--ends=-", "tree"},
                .before = {{"tree", kForked}},
                .input = "3\n 1 6\n",
                .status = 1,
                .out = "",
                .err = "vorlin: <stdin>:2: the tree has no vertex 6\n",
                .after = kNoOutput},
        RunCase{.name = "unknown_name_at_its_line",
                .args = {"--names", "--ends=ends.txt", "tree"},
                .before = {{"tree", "5 9 2\n" + kNamedForked}, {"ends.txt", "e\nzz\n"}},
                .status = 1,
                .out = "",
                .err = "vorlin: ends.txt:2: the tree has no vertex \"zz\"\n",
                .after = kNoOutput},
        RunCase{.name = "vertex_zero",
                .args = {"--ends=ends.txt", "tree"},
                .before = {{"tree", kForked}, {"ends.txt", "1\n0\n"}},
                .status = 1,
                .out = "",
                .err = "vorlin: ends.txt:2: the tree has no vertex 0\n",
                .after = kNoOutput},
        RunCase{.name = "not_an_id",
                .args = {"--ends=ends.txt", "tree"},
                .before = {{"tree", kForked}, {"ends.txt", "1 x\n"}},
                .status = 1,
                .out = "",
                .err = "vorlin: ends.txt:1: expected a vertex id, found \"x\"\n",
                .after = kNoOutput},
        RunCase{.name = "missing_file",
                .args = {"--ends=missing.txt", "tree"},
                .before = {{"tree", kForked}},
                .status = 1,
                .out = "",
                .err = "vorlin: missing.txt: No such file or directory\n",
                .after = kNoOutput},
        RunCase{.name = "empty_file_name",
                .args = {"--ends=", "tree"},
                .before = {{"tree", kForked}},
                .status = 2,
                .out = "",
                .err = usage_fault("empty file name for --ends"),
                .after = kNoOutput},
        RunCase{.name = "ends_and_tree_both_from_stdin",
                .args = {"--ends=-", "-", "-"},
                .input = "1 1\n",
                .status = 2,
                .out = "",
                .err = usage_fault("--ends=- and INPUT - cannot both read standard input")},
        RunCase{
            .name = "ends_and_questions_both_from_stdin",
            .args = {"--queries=-", "--ends=/dev/stdin", "tree"},
            .before = {{"tree", kForked}},
            .input = "1 1\n",
            .status = 2,
            .out = "",
            .err = usage_fault("--queries=- and --ends=/dev/stdin cannot both read standard input"),
            .after = kNoOutput}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace vorlin::internal

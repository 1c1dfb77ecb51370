// The built program run with command lines: operands, '-' through pipes,
// each option, and the faults, with what they leave in the files around.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.hpp"
#include "fixtures.hpp"

namespace vorlin {
namespace {

// The path 1-2-3 with unit weights: "1 3" for NS = 2, NL = 2.
const std::string kTree = "3 2 2\n1 2 1\n2 3 1\n";
// Shares its header and first edge with kTree, so valid input is read before the fault. The x
// stands where the second edge's second vertex id belongs, on the third line, which is why the
// expected messages carry 3 after the file's name.
const std::string kFaultOnLine3 = "3 2 2\n1 2 1\n2 x 1\n";
// Stands in an output file before a run that must fail. Comparing it whole afterwards shows a file
// that was emptied or partly rewritten as well as one that was replaced.
const std::string kPrevious = "previous answer\n";
// The first bytes of compressed data of each kind, after its magic.
const std::string kGzip = "\x1f\x8b\x08\x08tree";
// Every byte is printable, so nothing but the recognition of the format keeps this from being
// reported as an ordinary unexpected word.
const std::string kBzip2 = "BZh91AY&SY";
// The length is given because the first literal ends in a zero byte, at which a conversion from a
// plain C string would stop, leaving five bytes of the six. The two bytes added after it hold no
// zero, so they need no length.
const std::string kXz = std::string("\xfd\x37\x7a\x58\x5a\x00", 6) + "\x04\xe6";
// Holds no zero byte, so the plain conversion keeps all five bytes. The case zstd_cut_short gives
// only the first three of them and expects the fault of an ordinary token instead.
const std::string kZstd = "\x28\xb5\x2f\xfd\x24";

// Serves both sides of a run: in RunCase::before it is a file to write, in RunCase::after a file
// to compare, or one that must be absent.
struct File {
  // Relative to the case's scratch directory; the same spelling is used in the arguments, so both
  // mean the same file.
  std::string name;
  // An empty string is not the same as none: it asks for a file that exists and holds nothing.
  std::optional<std::string> text;  // none: there is no such file
};

// The cases fill this aggregate by position, so a field put anywhere but at the end shifts the
// values of every case, and some shifts would still compile, as out and err have the same type.
struct RunCase {
  // Becomes the last part of the test's name, so GoogleTest needs it to be unique among the cases
  // and made of letters, digits and underscores only.
  const char* name;
  // Each element is one argument, whatever it holds: a space, a quote or a line break in it does
  // not split it.
  std::vector<std::string> args;
  std::vector<File> before;          // files written before the run
  std::optional<std::string> input;  // standard input, through a pipe
  // The cases expect 0 for help, version and any answered question, even when no pair fits; 1 for
  // a fault in the input or with a file; 2 for a fault in the command line itself.
  int status;
  // The whole of standard output. It stays empty when the answer goes to a file, and on every
  // fault.
  std::string out;
  // The whole of standard error. An answered run is expected to leave a line with 0 here, except
  // under -q or --quiet and for questions of zero edges, where the cases expect nothing.
  std::string err;
  // Only the files listed are looked at. A case that must not create vorlin.out has to say so with
  // kNoOutput; an empty list checks no file at all.
  std::vector<File> after;  // what those and other files hold after it
};

// GoogleTest finds this through the namespace of RunCase, so it must stay in the same one. Without
// it a failing case would be printed as the raw bytes of the struct, pointers included, which say
// nothing and change from run to run.
void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

// Holds no state of its own: it only hands each test its RunCase, and all that a run touches is
// set up in the test's body.
class CommandLineRunTest : public ::testing::TestWithParam<RunCase> {};

// Writes the files of `before`, runs the program once, then compares the status, both streams and
// the files of `after`. The checks are EXPECT rather than ASSERT so that a wrong status does not
// hide the message on standard error, which usually tells why.
TEST_P(CommandLineRunTest, PrintsWritesAndExitsAsAsked) {
  const RunCase& c = GetParam();
  // A directory for each case: many cases use the default names vorlin.in and vorlin.out, and a
  // file left by one would upset the checks of absence in another.
  test::ScratchDir dir;
  // The text is dereferenced unchecked, so every file in `before` must have one; none is
  // meaningful only in `after`.
  for (const File& f : c.before) test::write_file(dir / f.name, *f.text);
  const test::Run run = test::run_vorlin(dir, c.args, c.input);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, c.out);
  // Compared whole, so a second message, a repeated one or a missing line break fails the case as
  // much as wrong words do.
  EXPECT_EQ(run.err, c.err);
  for (const File& f : c.after) {
    if (f.text) {
      // Exact to the last byte: an answer in a file is expected as "1 3" without a line break,
      // while the same answer on standard output ends in one.
      EXPECT_EQ(test::read_file(dir / f.name), *f.text) << f.name;
    } else {
      // Stricter than finding the file empty: a run that opens its output before it meets the
      // fault, and so creates it, fails here.
      EXPECT_FALSE(std::filesystem::exists(dir / f.name)) << f.name;
    }
  }
}

// A vorlin.in that would fail if it were read, and no vorlin.out yet.
const std::vector<File> kUnreadable = {{"vorlin.in", "x"}};
// Names the default output file, so it proves something only for runs that could have written
// there; a case with an output operand of its own lists that name instead.
const std::vector<File> kNoOutput = {{"vorlin.out", std::nullopt}};

// The caller passes `what` with its quoting done, as the program would print it: single quotes
// around plain text, double quotes and \x escapes where there is a control byte, as in "c\x0ad".
std::string usage_fault(const std::string& what) {
  return "vorlin: " + what + " (see vorlin --help)\n";
}

// `name` and `file` are one input spelled for two readers: `name` as messages show it, `file` as a
// shell word to be pasted. For my tree's.gz the first is unchanged and the second is 'my
// tree'\''s.gz'; standard input is <stdin> in the first and the placeholder FILE in the second.
std::string compressed(const std::string& name, const std::string& format,
                       const std::string& file) {
  // `format` is used both as the label and as the command to run, which works because gzip, bzip2,
  // xz and zstd are each the name of a tool that takes -dc. The trailing dash makes the suggested
  // vorlin read the pipe.
  return "vorlin: " + name + ": compressed data (" + format + "); decompress it first: " + format +
         " -dc " + file + " | vorlin -\n";
}

// An input's first line gives the vertex count, the sum NS and the edge count NL: "3 5 2" with
// edges of 2 and 3 is met by the two ends, as 2 + 3 = 5. The answer is the pair, smaller id first,
// then with --path the path from that end, then with --count the number of pairs, whichever option
// came first. Where no pair fits, the pair is 0 0, the path's line is empty and the count is 0.
// The lambda at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineRunTest,
    ::testing::Values(
        // Help, version and usage faults read and write no file.
        RunCase{"help", {"--help"}, kUnreadable, std::nullopt, 0, help_text(), "", kNoOutput},
        RunCase{"short_help", {"-h"}, kUnreadable, std::nullopt, 0, help_text(), "", kNoOutput},
        RunCase{"version",
                {"--version"},
                kUnreadable,
                std::nullopt,
                0,
                "vorlin " VORLIN_VERSION "\n"
                "Copyright (C) 2026 the vorlin authors.\n"
                "License MIT: <https://opensource.org/licenses/MIT>.\n",
                "",
                kNoOutput},
        RunCase{"unknown_option",
                {"--frob"},
                {{"vorlin.in", kTree}},
                std::nullopt,
                2,
                "",
                usage_fault("unrecognized option '--frob'"),
                kNoOutput},
        RunCase{"unknown_short_option",
                {"-qx"},
                {{"vorlin.in", kTree}},
                std::nullopt,
                2,
                "",
                usage_fault("invalid option -- 'x'"),
                kNoOutput},
        RunCase{"argument_to_a_flag",
                {"--path=yes"},
                {{"vorlin.in", kTree}},
                std::nullopt,
                2,
                "",
                usage_fault("option '--path' doesn't allow an argument"),
                kNoOutput},
        RunCase{"extra_operand",
                {"tree.txt", "answer.txt", "more.txt"},
                {{"tree.txt", kTree}},
                std::nullopt,
                2,
                "",
                usage_fault("extra operand 'more.txt'"),
                {{"answer.txt", std::nullopt}}},
        RunCase{"usage_fault_leaves_the_output",
                {"--frob", "tree.txt", "answer.txt"},
                {{"tree.txt", kTree}, {"answer.txt", kPrevious}},
                std::nullopt,
                2,
                "",
                usage_fault("unrecognized option '--frob'"),
                {{"answer.txt", kPrevious}}},
        // Operands.
        RunCase{"input_given",
                {"tree.txt"},
                {{"tree.txt", kTree}},
                std::nullopt,
                0,
                "",
                "0\n",
                {{"vorlin.out", "1 3"}}},
        RunCase{"input_and_output_given",
                {"tree.txt", "answer.txt"},
                {{"tree.txt", kTree}, {"answer.txt", kPrevious}},
                std::nullopt,
                0,
                "",
                "0\n",
                {{"answer.txt", "1 3"}, {"vorlin.out", std::nullopt}}},
        RunCase{"options_after_operands",
                {"tree.txt", "answer.txt", "-q"},
                {{"tree.txt", kTree}},
                std::nullopt,
                0,
                "",
                "",
                {{"answer.txt", "1 3"}}},
        RunCase{"missing_input_named",
                {"missing.txt"},
                {{"vorlin.in", kTree}},
                std::nullopt,
                1,
                "",
                "vorlin: missing.txt: No such file or directory\n",
                kNoOutput},
        RunCase{"fault_named_by_its_file",
                {"tree.txt"},
                {{"tree.txt", kFaultOnLine3}},
                std::nullopt,
                1,
                "",
                "vorlin: tree.txt:3: expected a vertex id, found \"x\"\n",
                kNoOutput},
        RunCase{"fault_leaves_the_output",
                {"tree.txt", "answer.txt"},
                {{"tree.txt", kFaultOnLine3}, {"answer.txt", kPrevious}},
                std::nullopt,
                1,
                "",
                "vorlin: tree.txt:3: expected a vertex id, found \"x\"\n",
                {{"answer.txt", kPrevious}}},
        RunCase{"double_dash_makes_an_option_a_file",
                {"--", "-q"},
                {{"vorlin.in", kTree}},
                std::nullopt,
                1,
                "",
                "vorlin: -q: No such file or directory\n",
                kNoOutput},
        // '-' for standard input and output; only standard output gets a
        // final line break.
        RunCase{"pipe_to_pipe", {"-", "-"}, {}, kTree, 0, "1 3\n", "0\n", kNoOutput},
        RunCase{"pipe_to_file", {"-"}, {}, kTree, 0, "", "0\n", {{"vorlin.out", "1 3"}}},
        RunCase{"file_to_pipe",
                {"tree.txt", "-"},
                {{"tree.txt", kTree}},
                std::nullopt,
                0,
                "1 3\n",
                "0\n",
                kNoOutput},
        RunCase{"fault_named_stdin",
                {"-", "-"},
                {},
                kFaultOnLine3,
                1,
                "",
                "vorlin: <stdin>:3: expected a vertex id, found \"x\"\n",
                kNoOutput},
        RunCase{"file_named_dash_dash_is_not_stdin",
                {"--", "--"},
                {},
                kTree,
                1,
                "",
                "vorlin: --: No such file or directory\n",
                kNoOutput},
        // --quiet
        RunCase{"quiet",
                {"-q", "tree.txt"},
                {{"tree.txt", kTree}},
                std::nullopt,
                0,
                "",
                "",
                {{"vorlin.out", "1 3"}}},
        RunCase{"quiet_long_to_pipe", {"--quiet", "-", "-"}, {}, kTree, 0, "1 3\n", "", {}},
        // --path
        RunCase{"path_to_file",
                {"--path", "tree.txt", "answer.txt"},
                {{"tree.txt", kTree}},
                std::nullopt,
                0,
                "",
                "0\n",
                {{"answer.txt", "1 3\n1 2 3"}}},
        RunCase{"path_to_pipe", {"--path", "-", "-"}, {}, kTree, 0, "1 3\n1 2 3\n", "0\n", {}},
        RunCase{"path_against_index_order",
                {"--path", "-", "-"},
                {},
                "4 3 3\n3 4 1\n1 3 1\n2 4 1\n",
                0,
                "1 2\n1 3 4 2\n",
                "0\n",
                {}},
        RunCase{"path_over_sparse_ids",
                {"--path", "-", "-"},
                {},
                "3 5 2\n2000000000 1 2\n1 2147483647 3\n",
                0,
                "2000000000 2147483647\n2000000000 1 2147483647\n",
                "0\n",
                {}},
        RunCase{"path_of_no_pair_is_empty",
                {"--path", "-"},
                {},
                "3 9 2\n1 2 1\n2 3 1\n",
                0,
                "",
                "0\n",
                {{"vorlin.out", "0 0\n"}}},
        RunCase{"path_of_no_pair_to_pipe",
                {"--path", "-", "-"},
                {},
                "3 9 2\n1 2 1\n2 3 1\n",
                0,
                "0 0\n\n",
                "0\n",
                {}},
        RunCase{"path_of_no_edges_is_vertex_1",
                {"--path", "-", "-"},
                {},
                "3 0 0\n1 2 1\n2 3 1\n",
                0,
                "1 1\n1\n",
                "",
                {}},
        // --count: on the path 1-2-3-4 of unit weights, NS = NL = 2 is met
        // by 1-3 and 2-4.
        RunCase{"count_to_file",
                {"--count", "tree.txt", "answer.txt"},
                {{"tree.txt", "4 2 2\n1 2 1\n2 3 1\n3 4 1\n"}},
                std::nullopt,
                0,
                "",
                "0\n",
                {{"answer.txt", "1 3\n2"}}},
        RunCase{"count_and_path_to_pipe",
                {"--count", "--path", "-", "-"},
                {},
                "4 2 2\n1 2 1\n2 3 1\n3 4 1\n",
                0,
                "1 3\n1 2 3\n2\n",
                "0\n",
                {}},
        RunCase{"count_of_no_pair_is_0",
                {"-q", "--count", "-", "-"},
                {},
                "3 9 2\n1 2 1\n2 3 1\n",
                0,
                "0 0\n0\n",
                "",
                {}},
        RunCase{"count_of_no_edges_is_n",
                {"--path", "--count", "-", "-"},
                {},
                "3 0 0\n1 2 1\n2 3 1\n",
                0,
                "1 1\n1\n3\n",
                "",
                {}},
        RunCase{"count_of_no_edges_with_a_sum_is_0",
                {"--count", "-", "-"},
                {},
                "3 4 0\n1 2 1\n2 3 1\n",
                0,
                "0 0\n0\n",
                "",
                {}},
        RunCase{"count_for_negative_length_is_0",
                {"--count", "-", "-"},
                {},
                "3 1 -2147483648\n1 2 1\n2 3 1\n",
                0,
                "0 0\n0\n",
                "0\n",
                {}},
        // Names, options and operands that hold a control byte, or are no
        // UTF-8, are quoted, so that the message stays one line and sends
        // the terminal nothing but text; others print as they are.
        RunCase{"input_name_with_a_line_break",
                {"miss\ning"},
                {{"vorlin.in", kTree}},
                std::nullopt,
                1,
                "",
                "vorlin: \"miss\\x0aing\": No such file or directory\n",
                kNoOutput},
        RunCase{"input_name_with_an_escape_sequence",
                {"\x1b[2Jtree"},
                {},
                std::nullopt,
                1,
                "",
                "vorlin: \"\\x1b[2Jtree\": No such file or directory\n",
                kNoOutput},
        RunCase{"fault_in_a_file_whose_name_has_a_delete",
                {"t\x7f.txt"},
                {{"t\x7f.txt", kFaultOnLine3}},
                std::nullopt,
                1,
                "",
                "vorlin: \"t\\x7f.txt\":3: expected a vertex id, found \"x\"\n",
                kNoOutput},
        RunCase{"output_name_with_a_tab",
                {"tree.txt", "no/such\tdir"},
                {{"tree.txt", kTree}},
                std::nullopt,
                1,
                "",
                "vorlin: \"no/such\\x09dir\": No such file or directory\n",
                kNoOutput},
        RunCase{"output_name_not_utf8",
                {"tree.txt",
                 "no/\x9b"
                 "2J"},
                {{"tree.txt", kTree}},
                std::nullopt,
                1,
                "",
                "vorlin: \"no/\\x9b2J\": No such file or directory\n",
                kNoOutput},
        RunCase{"utf8_name_as_it_is",
                {"b\xc3\xa4um.txt"},
                {},
                std::nullopt,
                1,
                "",
                "vorlin: b\xc3\xa4um.txt: No such file or directory\n",
                kNoOutput},
        RunCase{"unknown_option_with_a_line_break",
                {"--fr\nob"},
                {{"vorlin.in", kTree}},
                std::nullopt,
                2,
                "",
                usage_fault("unrecognized option \"--fr\\x0aob\""),
                kNoOutput},
        RunCase{"unknown_short_option_escape",
                {"-q\x1b"},
                {{"vorlin.in", kTree}},
                std::nullopt,
                2,
                "",
                usage_fault("invalid option -- \"\\x1b\""),
                kNoOutput},
        RunCase{"extra_operand_with_a_line_break",
                {"a", "b", "c\nd"},
                {},
                std::nullopt,
                2,
                "",
                usage_fault("extra operand \"c\\x0ad\""),
                kNoOutput},
        RunCase{"thread_count_with_a_sign",
                {"-j", "+8", "tree.txt"},
                {{"tree.txt", kTree}},
                std::nullopt,
                2,
                "",
                usage_fault("invalid thread count '+8' (1 to 1024)"),
                kNoOutput},
        // Compressed data: one line that names the tool, and the output left
        // as it was.
        RunCase{"gzip_file",
                {"tree.gz"},
                {{"tree.gz", kGzip}, {"vorlin.out", kPrevious}},
                std::nullopt,
                1,
                "",
                compressed("tree.gz", "gzip", "tree.gz"),
                {{"vorlin.out", kPrevious}}},
        RunCase{"bzip2_file",
                {"tree.bz2", "answer.txt"},
                {{"tree.bz2", kBzip2}, {"answer.txt", kPrevious}},
                std::nullopt,
                1,
                "",
                compressed("tree.bz2", "bzip2", "tree.bz2"),
                {{"answer.txt", kPrevious}}},
        RunCase{"xz_file",
                {"tree.xz"},
                {{"tree.xz", kXz}},
                std::nullopt,
                1,
                "",
                compressed("tree.xz", "xz", "tree.xz"),
                kNoOutput},
        RunCase{"zstd_file",
                {"-j", "3", "tree.zst"},
                {{"tree.zst", kZstd}},
                std::nullopt,
                1,
                "",
                compressed("tree.zst", "zstd", "tree.zst"),
                kNoOutput},
        RunCase{"gzip_pipe",
                {"-"},
                {{"vorlin.out", kPrevious}},
                kGzip,
                1,
                "",
                compressed("<stdin>", "gzip", "FILE"),
                {{"vorlin.out", kPrevious}}},
        RunCase{"xz_pipe_to_pipe",
                {"-j", "4", "-", "-"},
                {},
                kXz,
                1,
                "",
                compressed("<stdin>", "xz", "FILE"),
                kNoOutput},
        RunCase{"compressed_name_quoted_for_the_shell",
                {"my tree's.gz"},
                {{"my tree's.gz", kGzip}},
                std::nullopt,
                1,
                "",
                compressed("my tree's.gz", "gzip", "'my tree'\\''s.gz'"),
                kNoOutput},
        RunCase{"compressed_name_with_a_line_break",
                {"t\n.gz"},
                {{"t\n.gz", kGzip}},
                std::nullopt,
                1,
                "",
                compressed("\"t\\x0a.gz\"", "gzip", "$'t\\x0a.gz'"),
                kNoOutput},
        RunCase{"compressed_name_like_an_option",
                {"--", "-x.gz"},
                {{"-x.gz", kGzip}},
                std::nullopt,
                1,
                "",
                compressed("-x.gz", "gzip", "./-x.gz"),
                kNoOutput},
        // Part of a magic is no compressed data: the token it is.
        RunCase{"gzip_first_byte_alone",
                {"-", "-"},
                {},
                "\x1f",
                1,
                "",
                "vorlin: <stdin>:1: expected the vertex count, found \"\\x1f\"\n",
                kNoOutput},
        RunCase{"zstd_cut_short",
                {"short.zst"},
                {{"short.zst", "\x28\xb5\x2f"}},
                std::nullopt,
                1,
                "",
                "vorlin: short.zst:1: expected the vertex count, found \"(\\xb5/\"\n",
                kNoOutput}),
    [](const auto& info) { return info.param.name; });

// A large file is read on several threads; compressed data there gets the
// same line as anywhere.
TEST(CommandLineRun, LargeCompressedFileOnThreads) {
  // The first of each pair must be the word the message uses, as it is passed to compressed() both
  // as the label and as the tool's name.
  const std::vector<std::pair<std::string, std::string>> kinds = {
      {"gzip", kGzip}, {"bzip2", kBzip2}, {"xz", kXz}, {"zstd", kZstd}};
  for (const auto& [format, magic] : kinds) {
    // The checks below sit on the same lines for all four kinds, so a failure needs this to tell
    // which one it was.
    SCOPED_TRACE(format);
    test::ScratchDir dir;
    // The magic must come first: it is all that marks the data as compressed, since what follows
    // is plain text.
    std::string data = magic;
    // Past the smallest file the threads take, with white space and digits
    // that a reader may take for tokens.
    for (std::size_t i = 0; data.size() < (std::size_t{5} << 20); ++i) {
      // Gives a line break at i = 0, 7, 14 and so on, and the last digit of i between them: the
      // lines run 123456, 890123, 567890. A stretch taken from anywhere past the magic therefore
      // looks like valid numbers, and only the head of the file shows what it is. One byte is
      // added at a time, so the size ends at exactly 5 MiB.
      data += (i % 7 == 0) ? '\n' : static_cast<char>('0' + i % 10);
    }
    // The name has no suffix, so the format can be told only from the bytes. It also needs no
    // quoting, which lets the expected message use it both as name and as shell word.
    test::write_file(dir / "big", data);
    // Written once for both runs below, each of which must leave it as it is.
    test::write_file(dir / "vorlin.out", kPrevious);
    // One thread and several must give the same message, status and untouched output for the same
    // file.
    for (const char* threads : {"1", "4"}) {
      // With a single operand the output goes to vorlin.out, the file filled above.
      const test::Run run = test::run_vorlin(dir, {"-j", threads, "big"});
      EXPECT_EQ(run.status, 1);
      // One line is expected in all, so threads that each reported the fault would fail here.
      EXPECT_EQ(run.err, compressed("big", format, "big"));
      EXPECT_EQ(test::read_file(dir / "vorlin.out"), kPrevious);
    }
  }
}

// The path walk must not depend on the process stack either.
TEST(CommandLineRun, PathOfAMillionVertexChain) {
  // The question and the answer both go through pipes; the directory is only what run_vorlin needs
  // to run in.
  test::ScratchDir dir;
  const test::Run run =
      test::run_vorlin(dir, {"--quiet", "--path", "-", "-"}, test::million_vertex_chain());
  // ASSERT, since after a failed run the output has no path to look at and the checks below would
  // only add noise to the message shown here.
  ASSERT_EQ(run.status, 0) << run.err;
  // The pair comes on the first line and the path on the second. If a line is missing, its string
  // stays empty and the checks fail without reading past anything.
  std::istringstream lines(run.out);
  std::string pair, path;
  std::getline(lines, pair);
  std::getline(lines, path);
  EXPECT_EQ(pair, "1 1000000");
  // The space belongs to the check: without it a path starting at 10 would pass. The one before
  // 1000000 below does the same for a longer number with the same ending.
  EXPECT_TRUE(path.starts_with("1 "));
  EXPECT_TRUE(path.ends_with(" 1000000"));
  // A million ids with one space between neighbours make 999,999 spaces. Counting them keeps a
  // failure's message short, where comparing the text would print millions of characters; the
  // order of the inner vertices is not checked.
  EXPECT_EQ(std::count(path.begin(), path.end(), ' '), 999'999);
}

// The same bytes on any number of threads, with every piece of two vertices
// or more a task of its own (a test hook; a team then starts from 32
// vertices), on a tree whose answer is known: a path 1-2-...-40 of unit
// weights, NS = NL = 3, met by 1-4 up to 37-40.
TEST(CommandLineRun, SameAnswerOnAnyNumberOfThreads) {
  // The vertex count, then NS = 3 and NL = 3; with unit weights the two conditions pick the same
  // pairs, those three steps apart.
  std::string tree = "40 3 3\n";
  // Makes 39 edges, from "1 2 1" to "39 40 1", one fewer than the vertices, as a tree needs.
  for (int v = 1; v < 40; ++v) tree += std::to_string(v) + " " + std::to_string(v + 1) + " 1\n";
  // Set in the test's own environment for the runs below, with the last 1 replacing any value
  // already there. At 40 vertices the tree is just over the 32 a team needs under this setting. If
  // the call failed, the runs could pass without ever sharing work, hence the ASSERT.
  ASSERT_EQ(::setenv("VORLIN_TASK_MIN_SIZE", "2", 1), 0);
  // The run on one thread sets the standard: the others must print the same bytes.
  for (const char* threads : {"1", "2", "8"}) {
    SCOPED_TRACE(threads);
    test::ScratchDir dir;
    // Asking for the path and the count as well as the pair makes more of the result depend on how
    // the work was shared: a pair alone could be right while the count is not.
    const test::Run run =
        test::run_vorlin(dir, {"-q", "-j", threads, "--path", "--count", "-", "-"}, tree);
    // EXPECT, not ASSERT: a return from here would skip the unsetenv below and leave the setting
    // in place for later tests in this process.
    EXPECT_EQ(run.status, 0) << run.err;
    // The first ends run from 1 to 40 - 3 = 37, so 37 pairs qualify and 1 4 is the smallest. A
    // pair lost or counted twice where two tasks meet would change the last line.
    EXPECT_EQ(run.out, "1 4\n1 2 3 4\n37\n");
  }
  ::unsetenv("VORLIN_TASK_MIN_SIZE");
}

}  // namespace
}  // namespace vorlin

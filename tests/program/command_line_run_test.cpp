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
const std::string kFaultOnLine3 = "3 2 2\n1 2 1\n2 x 1\n";
const std::string kPrevious = "previous answer\n";

struct File {
  std::string name;
  std::optional<std::string> text;  // none: there is no such file
};

struct RunCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<File> before;          // files written before the run
  std::optional<std::string> input;  // standard input, through a pipe
  int status;
  std::string out;
  std::string err;
  std::vector<File> after;  // what those and other files hold after it
};

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

class CommandLineRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(CommandLineRunTest, PrintsWritesAndExitsAsAsked) {
  const RunCase& c = GetParam();
  test::ScratchDir dir;
  for (const File& f : c.before) test::write_file(dir / f.name, *f.text);
  const test::Run run = test::run_vorlin(dir, c.args, c.input);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
  for (const File& f : c.after) {
    if (f.text) {
      EXPECT_EQ(test::read_file(dir / f.name), *f.text) << f.name;
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir / f.name)) << f.name;
    }
  }
}

// A vorlin.in that would fail if it were read, and no vorlin.out yet.
const std::vector<File> kUnreadable = {{"vorlin.in", "x"}};
const std::vector<File> kNoOutput = {{"vorlin.out", std::nullopt}};

std::string usage_fault(const std::string& what) {
  return "vorlin: " + what + " (see vorlin --help)\n";
}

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
                "vorlin " VORLIN_VERSION "\n",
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
                {}}),
    [](const auto& param) { return param.param.name; });

// The path walk must not depend on the process stack either.
TEST(CommandLineRun, PathOfAMillionVertexChain) {
  test::ScratchDir dir;
  const test::Run run =
      test::run_vorlin(dir, {"--quiet", "--path", "-", "-"}, test::million_vertex_chain());
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string pair, path;
  std::getline(lines, pair);
  std::getline(lines, path);
  EXPECT_EQ(pair, "1 1000000");
  EXPECT_TRUE(path.starts_with("1 "));
  EXPECT_TRUE(path.ends_with(" 1000000"));
  EXPECT_EQ(std::count(path.begin(), path.end(), ' '), 999'999);
}

// The same bytes whatever -j says, on a tree whose answer is known: a path
// 1-2-...-40 of unit weights, NS = NL = 3, met by 1-4 up to 37-40. (Trees
// this small are searched on the threaded paths by the in-process tests,
// which lower the program's tuning: tests/search/differential_test.cpp.)
TEST(CommandLineRun, SameAnswerOnAnyNumberOfThreads) {
  std::string tree = "40 3 3\n";
  for (int v = 1; v < 40; ++v) tree += std::to_string(v) + " " + std::to_string(v + 1) + " 1\n";
  for (const char* threads : {"1", "2", "8"}) {
    SCOPED_TRACE(threads);
    test::ScratchDir dir;
    const test::Run run =
        test::run_vorlin(dir, {"-q", "-j", threads, "--path", "--count", "-", "-"}, tree);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "1 4\n1 2 3 4\n37\n");
  }
}

}  // namespace
}  // namespace vorlin

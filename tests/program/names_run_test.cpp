// The built program with --names: the answer by name on standard output in
// each format, and a name JSON cannot hold refused before any answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.hpp"

namespace vorlin::internal {
namespace {

// Runs the built program once per table row and compares its exit status, standard output and
// standard error exactly with the row's. The test body puts the row's own options between the
// fixed ones and feeds the row's text as the run's input.
struct NamesRun {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  int status;
  std::string out;
  std::string err;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name rather than the
// struct's raw bytes.
void PrintTo(const NamesRun& c, std::ostream* os) {
  *os << c.name;
}

class NamesRunTest : public testing::TestWithParam<NamesRun> {};

TEST_P(NamesRunTest, Answers) {
  const NamesRun& c = GetParam();
  const test::ScratchDir dir;
  std::vector<std::string> args = {"-q", "--names"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  // Both operands are dashes, so the error case names its input <stdin> and the answer lands in
  // run.out.
  args.insert(args.end(), {"-", "-"});
  const test::Run run = test::run_vorlin(dir, args, c.input);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
}

// The path 007 - 7 - v9, whose header asks for the whole of it.
const std::string kPath = "3 5 2\nv9 7 3\n7 007 2\n";
// Byte E9 opens a three-byte UTF-8 sequence, but the 't' after it is no continuation byte, so the
// name is invalid.
const std::string kNotUtf8 = "3 5 2\nv9 7 3\n7 \xe9t\xe9 2\n";

// In threads_and_questions, 3,1 matches the single edge of weight 3, giving "7 v9"; no path has
// sum 8 over one edge, giving "0 0".
INSTANTIATE_TEST_SUITE_P(
    Runs, NamesRunTest,
    testing::Values(
        NamesRun{"text", {"--path", "--count"}, kPath, 0, "007 v9\n007 7 v9\n1\n", ""},
        NamesRun{"threads_and_questions",
                 {"-j", "4", "-Q", "0,0", "-Q", "3,1", "-Q", "8,1"},
                 kPath,
                 0,
                 "007 007\n7 v9\n0 0\n",
                 ""},
        NamesRun{
            "json",
            {"--format=json", "--path"},
            kPath,
            0,
            "{\"sum\":5,\"edges\":2,\"pair\":[\"007\",\"v9\"],\"path\":[\"007\",\"7\",\"v9\"]}\n",
            ""},
        NamesRun{"no_header", {"--no-header", "-Q", "2,1"}, "b a 2\n", 0, "a b\n", ""},
        NamesRun{"not_utf8_as_text", {}, kNotUtf8, 0, "v9 \xe9t\xe9\n", ""},
        NamesRun{"not_utf8_in_json",
                 {"--format=json"},
                 kNotUtf8,
                 1,
                 "",
                 "vorlin: <stdin>:3: vertex name \"\\xe9t\\xe9\" is not valid UTF-8, which JSON "
                 "output cannot hold\n"}),
    [](const testing::TestParamInfo<NamesRun>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vorlin::internal

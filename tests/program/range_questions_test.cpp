// Questions with ranges, LO..HI, through the built program: on the command
// line and in question files, with --count, --path, --ends and --names,
// in both formats, and their faults, one line each with the exit status
// of its kind. The path 1-2-3-4 of unit weights has the pairs (1,2), (2,3)
// and (3,4) of sum 1, (1,3) and (2,4) of 2, and (1,4) of 3.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.hpp"

namespace vorlin::internal {
namespace {

// The header asks 0,0, yet no expected output holds an answer to it: the questions from -Q or
// --queries take its place. Changing a weight or an edge here changes nearly every expected pair
// and count below.
const std::string kPath4 = "4 0 0\n1 2 1\n2 3 1\n3 4 1\n";

// One run over kPath4. Rows are filled by position, and refused and file_fault build the rows for
// the two kinds of fault.
struct RangeCase {
  const char* name;
  // Successful rows carry their own -q, since the test body adds only the two file names; the
  // refused rows run without it.
  std::vector<std::string> args;                           // INPUT tree.txt, OUTPUT -
  // Pairs of file name and text, such as a question file for --queries or a list of vertices for
  // --ends. The args name them bare, as they do tree.txt.
  std::vector<std::pair<std::string, std::string>> files;  // beside tree.txt
  // 0 for an answered question, even one without a pair; 2 for a bad question on the command line;
  // 1 for a bad question file.
  int status;
  std::string out;
  std::string err;
};

// Has to share the namespace of RangeCase for gtest to find it; failures then show the case's name
// instead of its bytes.
void PrintTo(const RangeCase& c, std::ostream* os) {
  *os << c.name;
}

class RangeQuestionsTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeQuestionsTest, AnswersOrRefusesAsAsked) {
  const RangeCase& c = GetParam();
  test::ScratchDir dir;
  test::write_file(dir / "tree.txt", kPath4);
  // All files must exist before the program starts, because the options in c.args refer to them.
  for (const auto& [name, text] : c.files) test::write_file(dir / name, text);
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"tree.txt", "-"});
  const test::Run run = test::run_vorlin(dir, args);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
}

// `question` is quoted as typed and `expected` is set before the pointer to --help. File faults
// have another form, with file name and line number, so they don't pass through here.
std::string usage_fault(const std::string& question, const std::string& expected) {
  return "vorlin: invalid question '" + question + "' (" + expected + "; see vorlin --help)\n";
}

// The question -Q `question`, refused with what was `expected`.
RangeCase refused(const char* name, const std::string& question, const std::string& expected) {
  // The same `question` goes into the arguments and into the message, so the row also checks that
  // the program quotes it unchanged. Standard output must stay empty.
  return {name, {"-Q", question}, {}, 2, "", usage_fault(question, expected)};
}

// A question file q.txt holding `text`, refused with `message`.
RangeCase file_fault(const char* name, const std::string& text, const std::string& message) {
  return {name, {"--queries=q.txt"}, {{"q.txt", text}}, 1, "", message};
}

// Only the smallest pair is written, while the count covers all. For 2..3,1..3 those are (1,3),
// (1,4) and (2,4), so "1 3" and 3. Edges 0..1 add the four vertices with themselves to the three
// edges, giving 7; the widest ranges start at 1 edge and so count 4*3/2 = 6. The ends 4, 1 and 2
// leave (1,2), (1,4) and (2,4); from sum 2 up the smallest is "1 4", with count 2. The overflow
// rows go one past the largest 32-bit and 64-bit signed values.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeQuestionsTest,
    ::testing::Values(
        RangeCase{"both_ranges_counted_with_path",
                  {"-q", "--count", "--path", "-Q", "2..3,1..3"},
                  {},
                  0,
                  "1 3\n1 2 3\n3\n",
                  ""},
        RangeCase{"edges_from_zero_take_each_vertex_with_itself",
                  {"-q", "--count", "--path", "-Q", "0..5,0..1"},
                  {},
                  0,
                  "1 1\n1\n7\n",
                  ""},
        RangeCase{"at_most_two_edges_of_sum_three_none",
                  {"-q", "--count", "-Q", "3,0..2"},
                  {},
                  0,
                  "0 0\n0\n",
                  ""},
        RangeCase{"sum_range_with_no_path",
                  {"-q", "--count", "-Q", "-5..-1,1..3"},
                  {},
                  0,
                  "0 0\n0\n",
                  ""},
        RangeCase{"lo_lo_answers_as_the_exact_question",
                  {"-q", "--count", "--path", "-Q", "2..2,2..2", "-Q", "2,2"},
                  {},
                  0,
                  "1 3\n1 2 3\n2\n1 3\n1 2 3\n2\n",
                  ""},
        RangeCase{
            "widest_ranges",
            {"-q", "--count", "-Q", "-9223372036854775808..9223372036854775807,1..2147483647"},
            {},
            0,
            "1 2\n6\n",
            ""},
        RangeCase{
            "json_writes_ranges_as_pairs_of_ends",
            {"-q", "--format=json", "-Q", "2..3,1..3", "-Q", "2,2", "-Q", "1..2,2", "-Q", "1,0..1"},
            {},
            0,
            "{\"sum\":[2,3],\"edges\":[1,3],\"pair\":[1,3]}\n"
            "{\"sum\":2,\"edges\":2,\"pair\":[1,3]}\n"
            "{\"sum\":[1,2],\"edges\":2,\"pair\":[1,3]}\n"
            "{\"sum\":1,\"edges\":[0,1],\"pair\":[1,2]}\n",
            ""},
        RangeCase{"ends_restrict_the_pairs",
                  {"-q", "--count", "--ends=e.txt", "-Q", "1..3,1..3", "-Q", "2..3,2..3"},
                  {{"e.txt", "4 1 2\n"}},
                  0,
                  "1 2\n3\n1 4\n2\n",
                  ""},
        RangeCase{"question_file_with_ranges",
                  {"-q", "--count", "--queries=q.txt"},
                  {{"q.txt", "2..3 1..3\n# a comment\n-1..1 0..1\n-1..1 2\n"}},
                  0,
                  "1 3\n3\n1 1\n7\n0 0\n0\n",
                  ""},
        refused("reversed_sum", "5..3,1", "expected a range LO..HI with LO <= HI"),
        refused("open_end", "1..,2", "expected NS,NL"),
        refused("open_start", "..4,2", "expected NS,NL"),
        refused("negative_edge_range", "1,-1..3", "expected an edge count range from 0 up"),
        refused("edge_end_past_32_bits", "1,0..2147483648", "expected NS,NL"),
        refused("sum_end_past_64_bits", "0..9223372036854775808,1", "expected NS,NL"),
        file_fault("file_reversed_edges", "1 1\n1 3..2\n",
                   "vorlin: q.txt:2: expected a range LO..HI with LO <= HI, found \"3..2\"\n"),
        file_fault("file_negative_edge_range", "1 -1..3\n",
                   "vorlin: q.txt:1: expected an edge count range from 0 up, found \"-1..3\"\n"),
        file_fault("file_open_end", "1.. 2\n",
                   "vorlin: q.txt:1: expected the required weight sum, found \"1..\"\n"),
        file_fault("file_edge_end_past_32_bits", "1 0..2147483648\n",
                   "vorlin: q.txt:1: expected the required edge count from -2147483648 to "
                   "2147483647, found \"0..2147483648\"\n")),
    [](const auto& param) { return param.param.name; });

// Named vertices: the smallest pair by name, written by name.
TEST(RangeQuestions, NamedTree) {
  // The edges put b before a, so an order by first appearance would differ from the order by name.
  // The paths are a-c with sum 2 over one edge, b-a-c with 3 over two, and a-b with 1, which falls
  // below the range.
  test::ScratchDir dir;
  test::write_file(dir / "named.txt", "3 0 0\nb a 1\na c 2\n");
  const test::Run run = test::run_vorlin(dir, {"-q", "--names", "--path", "--count", "-Q",
                                               "2..3,1..2", "--format=json", "named.txt", "-"});
  EXPECT_EQ(run.status, 0);
  // Two pairs fit, (a,c) and (b,c), hence the count of 2, and a c is the smaller by name. Its path
  // is a single edge, so "path" repeats the pair.
  EXPECT_EQ(run.out,
            "{\"sum\":[2,3],\"edges\":[1,2],\"pair\":[\"a\",\"c\"],\"path\":[\"a\",\"c\"],"
            "\"count\":2}\n");
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace vorlin::internal

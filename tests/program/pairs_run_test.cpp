// --pairs through the built program: the blocks and JSON lines of the
// listed pairs with the other options, of exact questions and of ranges,
// and its usage faults.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixtures.hpp"

namespace vorlin::internal {
namespace {

// examples/small.in: 9,3 has one pair, 5,1 two, 99,1 none.
const std::string kSmall = "8 9 3\n1 2 4\n2 3 5\n2 4 1\n4 5 3\n4 6 5\n1 7 2\n7 8 6\n";
// Three edges of weight 1 with no header line, so the cases that use it pass --no-header with
// --names and bring their question by -Q. Sum 1 has the pairs a b, b c and c d; sum 2 over two
// edges has a c and b d.
const std::string kNamedPath = "a b 1\nb c 1\nc d 1\n";

// One run and all it must leave behind. The rows fill the fields by position, so a new field
// belongs at the end with a default, or the existing rows shift. The rows that succeed leave out
// err and so demand an empty error stream.
struct PairsCase {
  // Ends the gtest name of the case through the lambda that closes the table, so it must be unique
  // there and hold only letters, digits and underscores.
  const char* name;
  std::vector<std::string> args;  // before "-q - -"
  std::string input;
  // 0 also when a question has no pair, as 99,1 shows; 2 for a refused --pairs value.
  int status;
  // Pairs come in ascending order of first end, then second. With --path each pair line is
  // followed by its path, while --count adds one line after the whole list: 5,1 with both gives "2
  // 3", "2 3", "4 6", "4 6", "2". A question without pairs still writes "0 0", then an empty path
  // line and "0".
  std::string out;
  std::string err = "";
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of PairsCase;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const PairsCase& c, std::ostream* os) {
  *os << c.name;
}

class PairsRunTest : public ::testing::TestWithParam<PairsCase> {};

TEST_P(PairsRunTest, WritesTheListedPairs) {
  const PairsCase& c = GetParam();
  std::vector<std::string> args = c.args;
  // GetParam returns a const reference, hence the copy to append to. The two dashes are INPUT and
  // OUTPUT, so the tree arrives through c.input and the answers are caught in run.out.
  args.insert(args.end(), {"-q", "-", "-"});
  test::ScratchDir dir;
  const test::Run run = test::run_vorlin(dir, args, c.input);
  // EXPECT rather than ASSERT, so that a wrong status still shows the output and the error text
  // beside it.
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
}

// `text` is what follows "--pairs=" unchanged, so an empty value shows as ''. The upper end in the
// message is 2^64 - 1.
std::string usage_fault(const std::string& text) {
  return "vorlin: invalid pair count '" + text +
         "' (expected 1 to 18446744073709551615, or all; see vorlin --help)\n";
}

// Counts can be checked by hand on kSmall. For 3..9,1..2, five single edges weigh 3 or more (1-2,
// 2-3, 4-5, 4-6, 7-8) and all eight two-edge paths sum to between 4 and 9, which makes 13;
// --pairs=3 cuts the list but not that count. With --ends=leaves the ends are 3, 5, 6 and 8, so
// 0..20,0..9 gives four vertices with themselves and six pairs between them, the heaviest being 6
// 8 with 18.
INSTANTIATE_TEST_SUITE_P(
    Lines, PairsRunTest,
    ::testing::Values(
        PairsCase{"header_question", {"--pairs=5"}, kSmall, 0, "3 5\n"},
        PairsCase{"fewer_than_there_are", {"--pairs=1", "-Q", "5,1"}, kSmall, 0, "2 3\n"},
        PairsCase{"questions_each_their_list",
                  {"--pairs=2", "-Q", "5,1", "-Q", "9,3", "-Q", "99,1"},
                  kSmall,
                  0,
                  "2 3\n4 6\n3 5\n0 0\n"},
        PairsCase{"paths_and_count",
                  {"--pairs=all", "--path", "--count", "-Q", "5,1", "-Q", "99,1"},
                  kSmall,
                  0,
                  "2 3\n2 3\n4 6\n4 6\n2\n0 0\n\n0\n"},
        PairsCase{"no_edges",
                  {"--pairs=3", "--path", "-Q", "0,0"},
                  kSmall,
                  0,
                  "1 1\n1\n2 2\n2\n3 3\n3\n"},
        PairsCase{"between_leaves",
                  {"--ends=leaves", "--pairs=all", "-Q", "0,0", "-Q", "5,1", "-Q", "9,3"},
                  kSmall,
                  0,
                  "3 3\n5 5\n6 6\n8 8\n0 0\n3 5\n"},
        PairsCase{"json",
                  {"--format=json", "--pairs=2", "--path", "--count", "-Q", "5,1", "-Q", "99,1",
                   "-Q", "0,0"},
                  kSmall,
                  0,
                  "{\"sum\":5,\"edges\":1,\"pair\":[2,3],\"pairs\":[[2,3],[4,6]],\"path\":[2,3],"
                  "\"paths\":[[2,3],[4,6]],\"count\":2}\n"
                  "{\"sum\":99,\"edges\":1,\"pair\":null,\"pairs\":[],\"path\":[],\"paths\":[],"
                  "\"count\":0}\n"
                  "{\"sum\":0,\"edges\":0,\"pair\":[1,1],\"pairs\":[[1,1],[2,2]],\"path\":[1],"
                  "\"paths\":[[1],[2]],\"count\":8}\n"},
        PairsCase{"json_without_path",
                  {"--format=json", "--pairs=all", "-Q", "5,1"},
                  kSmall,
                  0,
                  "{\"sum\":5,\"edges\":1,\"pair\":[2,3],\"pairs\":[[2,3],[4,6]]}\n"},
        PairsCase{"names",
                  {"--names", "--no-header", "--pairs=all", "--path", "-Q", "2,2"},
                  kNamedPath,
                  0,
                  "a c\na b c\nb d\nb c d\n"},
        PairsCase{"names_in_json",
                  {"--names", "--no-header", "--pairs=all", "--format=json", "-Q", "1,1"},
                  kNamedPath,
                  0,
                  "{\"sum\":1,\"edges\":1,\"pair\":[\"a\",\"b\"],\"pairs\":[[\"a\",\"b\"],"
                  "[\"b\",\"c\"],[\"c\",\"d\"]]}\n"},
        PairsCase{"ranges_with_paths_and_count",
                  {"--pairs=3", "--path", "--count", "-Q", "3..9,1..2"},
                  kSmall,
                  0,
                  "1 2\n1 2\n1 3\n1 2 3\n1 4\n1 2 4\n13\n"},
        // Each vertex with itself falls among the pairs of one edge.
        PairsCase{"ranges_holding_no_edges",
                  {"--pairs=4", "-Q", "-1..1,0..1"},
                  kSmall,
                  0,
                  "1 1\n2 2\n2 4\n3 3\n"},
        PairsCase{"ranges_among_exact_questions",
                  {"--pairs=2", "-Q", "3..9,1..2", "-Q", "9,3", "-Q", "5..5,1..1"},
                  kSmall,
                  0,
                  "1 2\n1 3\n3 5\n2 3\n4 6\n"},
        PairsCase{"ranges_between_leaves",
                  {"--ends=leaves", "--pairs=all", "-Q", "0..20,0..9"},
                  kSmall,
                  0,
                  "3 3\n3 5\n3 6\n3 8\n5 5\n5 6\n5 8\n6 6\n6 8\n8 8\n"},
        PairsCase{"ranges_in_json",
                  {"--format=json", "--pairs=2", "--path", "--count", "-Q", "0..9,1..2", "-Q",
                   "100..200,1..2"},
                  kSmall,
                  0,
                  "{\"sum\":[0,9],\"edges\":[1,2],\"pair\":[1,2],\"pairs\":[[1,2],[1,3]],"
                  "\"path\":[1,2],\"paths\":[[1,2],[1,2,3]],\"count\":15}\n"
                  "{\"sum\":[100,200],\"edges\":[1,2],\"pair\":null,\"pairs\":[],\"path\":[],"
                  "\"paths\":[],\"count\":0}\n"},
        PairsCase{"ranges_by_name",
                  {"--names", "--no-header", "--pairs=all", "--path", "-Q", "1..2,1..2"},
                  kNamedPath,
                  0,
                  "a b\na b\na c\na b c\nb c\nb c\nb d\nb c d\nc d\nc d\n"},
        PairsCase{"zero", {"--pairs=0"}, kSmall, 2, "", usage_fault("0")},
        PairsCase{"not_a_count", {"--pairs=x"}, kSmall, 2, "", usage_fault("x")},
        PairsCase{"empty", {"--pairs="}, kSmall, 2, "", usage_fault("")},
        PairsCase{"negative", {"--pairs=-1"}, kSmall, 2, "", usage_fault("-1")}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace vorlin::internal

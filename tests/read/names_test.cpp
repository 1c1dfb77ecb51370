// Named vertices (vorlin --names): small trees with awkward names answered
// as the same trees numbered by their names' bytewise rank, and the faults
// of named input with their messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/answer_text.hpp"
#include "built_trees.hpp"
#include "lib/solve.hpp"
#include "read/read_names.hpp"
#include "reference.hpp"
#include "tree/build_tree.hpp"
#include "tree_gen.hpp"
#include "util/failure.hpp"

namespace vorlin::internal {
namespace {

// Names that sort apart from how they read: leading zeros, prefixes of one
// another, punctuation and quotes, multi-byte UTF-8, and bytes that are not
// UTF-8 (text output only).
const std::vector<std::string> kStems = {
    "7",    "007", "07",   "70", "a", "ab", "abc", "b",  "B",   "-",    "#",    "\"q\"",
    "x\\y", "é",   "日本", "ü1", "Z", "é0", "a.b", "{}", "[1]", "\x7f", "\x01", "a\x1f"};
// Kept apart from the stems above because names_for adds them only when utf8 is false: the reader
// refuses such names when the answers are to be JSON, as the case not_utf8_in_json shows.
const std::vector<std::string> kNotUtf8 = {"\xff", "a\xc3", "\xc0\xaf", "\xed\xa0\x80"};

// Distinct names for n vertices, drawn from the stems with a number after
// those used already.
std::vector<std::string> names_for(std::int32_t n, bool utf8, std::mt19937_64& rng) {
  // A copy, since the names that are not UTF-8 may be appended and kStems is shared by all seeds.
  std::vector<std::string> stems = kStems;
  if (!utf8) stems.insert(stems.end(), kNotUtf8.begin(), kNotUtf8.end());
  std::set<std::string> taken;
  std::vector<std::string> names;
  // Draws until n distinct names are found, so n must stay well below the number of names that the
  // stems and their suffixes can form, or the loop slows down and in the end never stops.
  while (static_cast<std::int32_t>(names.size()) < n) {
    std::string name = stems[rng() % stems.size()];
    // A stem is used bare the first time and with a number from 0 to 999 after that: a second "7"
    // may become "742". This also yields names that are prefixes of one another.
    if (taken.count(name) != 0) name += std::to_string(rng() % 1000);
    // The name with its number may be taken as well; then nothing is added and the loop draws
    // again.
    if (taken.insert(name).second) names.push_back(name);
  }
  return names;
}

// One tree in two forms with the same edges in the same order, so that a run on the text and a run
// on the ranked tree can be compared answer by answer.
struct Named {
  std::string text;                     // the input with names
  gen::GenTree ranked;                  // the same tree, each vertex its name's rank
  std::shared_ptr<VertexNames> sorted;  // the names by rank
};

// Gives vertex i the name names[i - 1] and renumbers it by that name's place in bytewise order.
// With the names b, 7 and a for the vertices 1, 2 and 3, the ranks are 3, 1 and 2, and the edge
// 1-2 becomes "b 7" in the text and 3-1 in the ranked tree. Without a header the text starts with
// the first edge.
Named named_tree(const gen::GenTree& tree, gen::Query query, bool header, bool utf8,
                 std::mt19937_64& rng) {
  const std::vector<std::string> names = names_for(tree.n, utf8, rng);
  std::vector<std::string> order = names;
  std::sort(order.begin(), order.end());  // std::string compares bytes as unsigned
  std::map<std::string, std::int32_t> rank;
  Named named{header ? std::to_string(tree.n) + " " + std::to_string(query.NS) + " " +
                           std::to_string(query.NL) + "\n"
                     : "",
              tree, std::make_shared<VertexNames>()};
  // VertexNames numbers names from 1 in the order they are added, so adding them in sorted order
  // makes each number equal the rank. Any other order would write the numbered run's answers with
  // the wrong names.
  for (std::size_t i = 0; i < order.size(); ++i) {
    rank[order[i]] = static_cast<std::int32_t>(i + 1);
    named.sorted->add(order[i]);
  }
  // The ends still hold the old numbers here, which index names. They are overwritten only after
  // both names have been looked up and written.
  for (gen::GenEdge& e : named.ranked.edges) {
    const std::string& u = names[static_cast<std::size_t>(e.u - 1)];
    const std::string& v = names[static_cast<std::size_t>(e.v - 1)];
    named.text += u + (rng() % 2 ? " " : "\t ") + v + " " + std::to_string(e.w) + "\n";
    e.u = rank[u];
    e.v = rank[v];
  }
  return named;
}

// Three fixed questions, among them both with an NL of 0 and a sum of 0, and up to three drawn
// from the tree itself. planted_query may give nothing, so the number of questions varies; callers
// go by the size of the vector.
std::vector<Question> questions_for(const gen::GenTree& tree, std::mt19937_64& rng) {
  std::vector<Question> questions = {{0, 0}, {0, 1}, {1, 2}};
  for (int i = 0; i < 3; ++i) {
    if (const auto planted = gen::planted_query(tree, rng)) {
      questions.push_back({planted->NS, planted->NL});
    }
  }
  return questions;
}

// The named run's answers, as text and as JSON, against the numbered run of
// the ranked tree written with the names, whose pairs the brute force
// confirms.
void check_seed(std::uint64_t seed) {
  // The seed settles everything, so a failing one can be rerun alone. Seed 47, for example, gives
  // 9 vertices, shape 7, a header, text output and an argument of 9 for the scanner.
  std::mt19937_64 rng(seed);
  const auto n = static_cast<std::int32_t>(2 + seed % 40);
  const gen::GenTree tree = gen::make_tree(gen::kAllShapes[seed % 8], n, -3, 5, rng);
  const bool header = seed % 3 != 0;
  const bool json = seed % 2 == 0;
  // json is passed as utf8, so names that are not UTF-8 occur only in runs answered as text. The
  // query {0, 1} merely fills the header; the questions solved are those drawn below.
  const Named named = named_tree(tree, {0, 1}, header, json, rng);
  const std::vector<Question> questions = questions_for(tree, rng);
  SCOPED_TRACE(testing::Message() << "seed " << seed << ", n " << n << "\n" << named.text);

  // Sizes from 1 to 13 make names and numbers straddle the scanner's refills at changing places.
  TokenScanner scanner = TokenScanner::over_text(named.text, 1 + seed % 13);
  EdgeList edges = read_named_edges(scanner, "t.in", header, NameRules{json});
  // Taken before edges is moved into build_tree; the names are needed again when the answers are
  // written.
  const std::shared_ptr<const VertexNames> names = edges.names;
  const BuiltTree built = build_tree(std::move(edges), "t.in");
  const std::vector<Outcome> outcomes = solve(built, questions, true, true, 1 + seed % 3);

  // The reference run reads plain numbers through the ordinary reader and uses none of the code
  // for names.
  const std::string ranked_text = gen::render(named.ranked, {0, 1});
  TokenScanner numbered = TokenScanner::over_text(ranked_text);
  const test::Input input = test::read_and_build(numbered, "t.in");
  const std::vector<Outcome> expected = solve(input.tree, questions, true, true, 1);
  for (std::size_t i = 0; i < questions.size(); ++i) {
    const test::Expected brute = test::brute_force(named.ranked, questions[i].NS, questions[i].NL);
    // Checks the reference itself, so that a pair wrong in both runs alike does not pass.
    // Questions with an NL of 0 are left to the comparison of the texts below.
    if (questions[i].NL != 0) {
      EXPECT_EQ(expected[i].answer, brute.pair);
    }
  }
  // Each run is written with its own names. The texts can agree only if the named run, where
  // several pairs fit, chooses by the bytewise order of names and not by the order in which they
  // were read.
  EXPECT_EQ(answers_text(questions, outcomes, true, true, json, names.get()),
            answers_text(questions, expected, true, true, json, named.sorted.get()));
}

// 240 is twice 120, the least common multiple of 40 and 3, so each tree size from 2 to 41 is met
// both with and without a header.
TEST(Names, AnswerAsTheTreeNumberedByNameRank) {
  for (std::uint64_t seed = 0; seed < 240; ++seed) check_seed(seed);
}

// Takes text through reading, building, solving and writing, as check_seed does for its named run.
// The questions come from the argument; the sum and edge count in the text's header are not used
// for them.
std::string answer_of(const std::string& text, const std::vector<Question>& questions, bool json,
                      bool header = true) {
  TokenScanner scanner = TokenScanner::over_text(text);
  EdgeList edges = read_named_edges(scanner, "t.in", header, NameRules{json});
  const std::shared_ptr<const VertexNames> names = edges.names;
  const BuiltTree built = build_tree(std::move(edges), "t.in");
  return answers_text(questions, solve(built, questions, true, true, 1), true, true, json,
                      names.get());
}

TEST(Names, WrittenByName) {
  // 007 < 7 < 70 bytewise; the smallest name paired with itself for 0,0.
  const std::string tree = "4 0 0\n7 007 1\n70 7 2\nzz 70 3\n";
  // The tree is the path 007, 7, 70, zz with weights 1, 2 and 3. The question 3,2 is met by 1 + 2
  // from 007 to 70, and 6,3 by the whole path. For 0,0 each of the four vertices counts by itself.
  // No edge weighs 9, so 9,1 gives 0 0, an empty path and a count of 0.
  EXPECT_EQ(answer_of(tree, {{0, 0}, {3, 2}, {6, 3}, {9, 1}}, false),
            "007 007\n007\n4\n"
            "007 70\n007 7 70\n1\n"
            "007 zz\n007 7 70 zz\n1\n"
            "0 0\n\n0");
  // JSON strings, escaped as JSON has it; UTF-8 as it is.
  const std::string odd = "3 0 0\n\"q\\ \xc3\xa9\x01 1\n\xc3\xa9\x01 t\x7f 1\n";
  EXPECT_EQ(answer_of(odd, {{2, 2}}, true),
            "{\"sum\":2,\"edges\":2,\"pair\":[\"\\\"q\\\\\",\"t\\u007f\"],"
            "\"path\":[\"\\\"q\\\\\",\"\xc3\xa9\\u0001\",\"t\\u007f\"],\"count\":1}\n");
  // A tree without a header need not hold any particular name.
  EXPECT_EQ(answer_of("b c 1\nd b 1\n", {{2, 2}}, false, false), "c d\nc b d\n1");
}

// A faulty text and how to read it. The message is that of the exception, so it starts with the
// file name and lacks the "vorlin: " that the program puts before it.
struct FaultCase {
  const char* name;
  std::string text;
  bool header;
  bool json;
  std::string message;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class NamesFaultTest : public testing::TestWithParam<FaultCase> {};

// Reading and building share one try block, because a fault may come from either and the case does
// not say which. FAIL is reached only if both went through.
TEST_P(NamesFaultTest, NamesTheLineAndQuotesTheNames) {
  const FaultCase& c = GetParam();
  // Small chunks put names across refills; the long name takes large ones.
  TokenScanner scanner = TokenScanner::over_text(c.text, c.text.size() > 4096 ? 1 << 18 : 7);
  try {
    EdgeList edges = read_named_edges(scanner, "t.in", c.header, NameRules{c.json});
    build_tree(std::move(edges), "t.in");
    FAIL() << "no fault";
  } catch (const Failure& failure) {
    EXPECT_EQ(std::string(failure.what()), c.message);
  }
}

// One byte past the limit, the shortest name that must be refused. The message quotes only its
// first 40 bytes.
const std::string kLongName(TokenScanner::kMaxToken + 1, 'n');

INSTANTIATE_TEST_SUITE_P(
    Faults, NamesFaultTest,
    testing::Values(
        FaultCase{"loop", "3 0 1\nab c 1\nab ab 1\n", true, false,
                  "t.in:3: edge \"ab\"-\"ab\" joins a vertex to itself"},
        FaultCase{"twice", "3 0 1\na b 1\nb a 2\n", true, false,
                  "t.in:3: edge \"b\"-\"a\" is given twice"},
        FaultCase{"cycle", "4 0 1\na b 1\nb c 1\nc a 1\n", true, false,
                  "t.in:4: edge \"c\"-\"a\" closes a cycle"},
        FaultCase{"control_bytes_quoted", "2 0 1\na\x01\"\\ a\x01\"\\ 1\n", true, false,
                  "t.in:2: edge \"a\\x01\\\"\\\\\"-\"a\\x01\\\"\\\\\" joins a vertex to itself"},
        FaultCase{"more_names_than_n", "3 0 1\na b 1\nc d 1\n", true, false,
                  "t.in:3: the edges name more than the 3 vertices the header gives, so they "
                  "cannot form one tree"},
        FaultCase{"edges_missing", "3 0 1\na b 1\n", true, false,
                  "t.in:2: expected 2 edges, found 1"},
        FaultCase{"weight", "2 0 1\na b x\n", true, false,
                  "t.in:2: expected an edge weight, found \"x\""},
        FaultCase{"second_name_missing", "2 0 1\na", true, false,
                  "t.in:2: expected a vertex name, found end of file"},
        FaultCase{"one_vertex", "1 0 0\n", true, false,
                  "t.in:1: expected at least one edge to name the vertices, found end of file"},
        FaultCase{"header", "x 0 1\na b 1\n", true, false,
                  "t.in:1: expected the vertex count, found \"x\""},
        FaultCase{"too_long", "2 0 1\n" + kLongName + " b 1\n", true, false,
                  "t.in:2: expected a vertex name of at most 1048576 bytes, found a token of "
                  "more than 1048576 bytes starting \"" +
                      std::string(40, 'n') + "...\""},
        FaultCase{"no_header_empty", "\n", false, false,
                  "t.in:1: expected at least one edge, found end of file"},
        FaultCase{"no_header_forest", "a b 1\nc d 1\n", false, false,
                  "t.in:2: the 2 edges name 4 vertices, not the 3 of one tree"},
        FaultCase{"not_utf8_in_json", "3 0 1\na b 1\n\n\xff b 1\n\xff a 1\n", true, true,
                  "t.in:4: vertex name \"\\xff\" is not valid UTF-8, which JSON output cannot "
                  "hold"},
        FaultCase{"not_utf8_cycle_in_text", "3 0 1\na \xff 1\n\xff a 1\n", true, false,
                  "t.in:3: edge \"\\xff\"-\"a\" is given twice"}),
    [](const testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vorlin::internal

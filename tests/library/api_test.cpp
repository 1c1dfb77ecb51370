// The public API as a program outside the project sees it: linked against
// the shared library, through <vorlin/vorlin.hpp> alone, checked against a
// brute force of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include <vorlin/vorlin.hpp>

#include "same_answers.hpp"
#include "tree_gen.hpp"

namespace {

using vorlin::Answer;
using vorlin::Edge;
using vorlin::Question;
using Pair = std::pair<std::int32_t, std::int32_t>;

// Every pair's path, walked from each vertex: the smallest qualifying pair,
// its path and how many pairs qualify. O(n^2).
struct Expected {
  std::optional<Pair> pair;
  std::vector<std::int32_t> path;
  std::uint64_t count = 0;
  std::vector<Pair> all = {};  // every qualifying pair, in increasing order
};

Expected brute_force(const std::vector<Edge>& edges, Question question,
                     const std::set<std::int32_t>* ends = nullptr) {
  const auto is_end = [ends](std::int32_t id) { return ends == nullptr || ends->contains(id); };
  struct Step {
    std::int32_t to;
    vorlin::Weight w;
  };
  std::map<std::int32_t, std::vector<Step>> next;
  for (const Edge& e : edges) {
    next[e.u].push_back({e.v, e.w});
    next[e.v].push_back({e.u, e.w});
  }
  Expected expected;
  if (question.edges == 0) {
    std::vector<std::int32_t> all;
    for (const auto& [id, ignored] : next) {
      if (is_end(id)) all.push_back(id);
    }
    if (question.sum == 0 && !all.empty()) {
      expected = {Pair{all[0], all[0]}, {all[0]}, all.size()};
      for (const std::int32_t id : all) expected.all.emplace_back(id, id);
    }
    return expected;
  }
  for (const auto& [from, ignored] : next) {
    if (!is_end(from)) continue;
    struct Reached {
      std::int64_t sum;
      std::int32_t len, parent;
    };
    std::map<std::int32_t, Reached> reached{{from, {0, 0, 0}}};
    std::vector<std::int32_t> stack{from};
    while (!stack.empty()) {
      const std::int32_t at = stack.back();
      stack.pop_back();
      for (const auto& [to, w] : next[at]) {
        if (reached.count(to)) continue;
        reached[to] = {reached[at].sum + w, reached[at].len + 1, at};
        stack.push_back(to);
      }
    }
    for (const auto& [to, r] : reached) {
      if (to <= from || r.sum != question.sum || r.len != question.edges || !is_end(to)) continue;
      ++expected.count;
      expected.all.emplace_back(from, to);
      if (expected.pair && *expected.pair <= Pair{from, to}) continue;
      expected.pair = Pair{from, to};
      expected.path.clear();
      for (std::int32_t v = to; v != 0; v = reached[v].parent) expected.path.push_back(v);
      std::reverse(expected.path.begin(), expected.path.end());
    }
  }
  std::sort(expected.all.begin(), expected.all.end());
  return expected;
}

// The generated trees here have small weights, which the library's take.
std::vector<Edge> edges_of(const vorlin::gen::GenTree& tree) {
  std::vector<Edge> edges;
  for (const vorlin::gen::GenEdge& e : tree.edges) {
    edges.push_back({e.u, e.v, static_cast<vorlin::Weight>(e.w)});
  }
  return edges;
}

// Planted questions (a real path's sum and length), and ones that mostly have
// no answer: any length from -1 to past the longest path, 0 among them.
std::vector<Question> questions_for(const vorlin::gen::GenTree& tree, std::mt19937_64& rng) {
  std::vector<Question> questions;
  for (int i = 0; i < 6; ++i) {
    if (const auto planted = vorlin::gen::planted_query(tree, rng)) {
      questions.push_back({static_cast<vorlin::Weight>(planted->NS), planted->NL});
    }
  }
  std::uniform_int_distribution<std::int32_t> sums(-4, 4);
  std::uniform_int_distribution<std::int32_t> lengths(-1, tree.n);
  for (int i = 0; i < 6; ++i) questions.push_back({sums(rng), lengths(rng)});
  questions.push_back({0, 0});
  return questions;
}

void expect_answers(const std::vector<Edge>& edges, const std::vector<Question>& questions,
                    const std::vector<Answer>& answers, bool path, bool count,
                    const std::set<std::int32_t>* ends = nullptr) {
  ASSERT_EQ(answers.size(), questions.size());
  for (std::size_t i = 0; i < questions.size(); ++i) {
    const Expected expected = brute_force(edges, questions[i], ends);
    SCOPED_TRACE("question " + std::to_string(questions[i].sum) + "," +
                 std::to_string(questions[i].edges));
    EXPECT_EQ(answers[i].pair, expected.pair);
    EXPECT_EQ(answers[i].path, path ? expected.path : std::vector<std::int32_t>{});
    EXPECT_EQ(answers[i].count, count ? expected.count : 0);
  }
}

struct BadEdges {
  const char* name;
  std::vector<Edge> edges;
  const char* message;
};

void PrintTo(const BadEdges& c, std::ostream* os) {
  *os << c.name;
}

class FromEdgesFault : public testing::TestWithParam<BadEdges> {};

// Edges from memory are checked as a file's edges are, each fault named by
// the edge's index.
TEST_P(FromEdgesFault, ThrowsTheReadersMessage) {
  const BadEdges& bad = GetParam();
  try {
    vorlin::Tree::from_edges(bad.edges, 1);
    FAIL() << "no fault";
  } catch (const vorlin::Error& error) {
    EXPECT_STREQ(error.what(), bad.message);
  }
  // The same through the columns.
  std::vector<std::int32_t> u, v;
  std::vector<vorlin::Weight> w;
  for (const Edge& e : bad.edges) {
    u.push_back(e.u);
    v.push_back(e.v);
    w.push_back(e.w);
  }
  try {
    vorlin::Tree::from_edges(u, v, w, 1);
    FAIL() << "no fault";
  } catch (const vorlin::Error& error) {
    EXPECT_STREQ(error.what(), bad.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, FromEdgesFault,
    testing::Values(
        BadEdges{"none", {}, "edges: expected at least one edge, found none"},
        BadEdges{"loop", {{1, 2, 1}, {2, 2, 7}}, "edges[1]: edge 2-2 joins a vertex to itself"},
        BadEdges{"id_zero",
                 {{1, 2, 1}, {0, 2, 1}},
                 "edges[1]: expected a vertex id of at least 1, found \"0\""},
        BadEdges{"id_negative",
                 {{1, 2, 1}, {2, -5, 1}},
                 "edges[1]: expected a vertex id of at least 1, found \"-5\""},
        BadEdges{"twice", {{1, 2, 1}, {2, 3, 1}, {2, 1, 7}}, "edges[2]: edge 2-1 is given twice"},
        BadEdges{"cycle", {{1, 2, 1}, {2, 3, 1}, {3, 1, 1}}, "edges[2]: edge 3-1 closes a cycle"},
        BadEdges{"cycle_of_large_ids",
                 {{100, 200, 1}, {200, 300, 1}, {300, 100, 1}},
                 "edges[2]: edge 300-100 closes a cycle"},
        BadEdges{"cycle_before_too_many_vertices",
                 {{7, 8, 1}, {8, 9, 1}, {9, 7, 1}, {10, 11, 1}},
                 "edges[2]: edge 9-7 closes a cycle"},
        BadEdges{"two_trees",
                 {{1, 2, 1}, {3, 4, 1}, {5, 6, 1}},
                 "edges: the 3 edges name 6 vertices, not the 4 of one tree"}),
    [](const testing::TestParamInfo<BadEdges>& test) { return std::string(test.param.name); });

TEST(ApiFaults, ColumnsOfDifferentLengths) {
  const std::vector<std::int32_t> two = {1, 2};
  const std::vector<vorlin::Weight> one = {1};
  EXPECT_THROW(
      {
        try {
          vorlin::Tree::from_edges(two, two, one);
        } catch (const vorlin::Error& error) {
          EXPECT_STREQ(error.what(), "edges: u, v and w differ in length (2, 2, 1)");
          throw;
        }
      },
      vorlin::Error);
}

TEST(ApiFaults, ThreadCountsOutOfRange) {
  const std::vector<Edge> edges = {{1, 2, 1}};
  const vorlin::Tree tree = vorlin::Tree::from_edges(edges, 1);
  const Question question{1, 1};
  for (const int threads : {-1, 1025}) {
    const std::string message =
        "threads: expected 0 (one per processor) to 1024, found " + std::to_string(threads);
    try {
      vorlin::answer(tree, {&question, 1}, {.threads = threads});
      ADD_FAILURE() << "answer took " << threads;
    } catch (const vorlin::Error& error) {
      EXPECT_EQ(error.what(), message);
    }
    try {
      vorlin::Tree::from_edges(edges, threads);
      ADD_FAILURE() << "from_edges took " << threads;
    } catch (const vorlin::Error& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
  // The whole range is taken, 0 (every processor) and 1024 included.
  for (const int threads : {0, 1, 1024}) {
    EXPECT_EQ(vorlin::answer(tree, {&question, 1}, {.threads = threads})[0].pair, (Pair{1, 2}));
  }
}

// Weights and sums are 64 bits wide in the API. The search may take
// narrower ones: a value it cannot take is refused, naming the edge or the
// question as the reader words a number out of range; one it takes is
// answered exactly.
TEST(ApiWeights, WideValuesAnsweredOrRefusedByIndex) {
  constexpr vorlin::Weight kBig = vorlin::Weight{1} << 31;
  const std::vector<Edge> edges = {{1, 2, 5}, {2, 3, kBig}, {3, 4, -kBig - 1}};
  const std::string named_edges[] = {"a", "b", "c", "d"};
  const vorlin::NamedEdge named[] = {{named_edges[0], named_edges[1], 5},
                                     {named_edges[1], named_edges[2], kBig},
                                     {named_edges[2], named_edges[3], -kBig - 1}};
  const Question questions[] = {{kBig + 5, 2}, {-1, 2}};
  for (const bool by_name : {false, true}) {
    SCOPED_TRACE(by_name ? "named" : "numbered");
    const vorlin::Tree tree =
        by_name ? vorlin::Tree::from_names(named) : vorlin::Tree::from_edges(edges);
    const std::vector<Answer> answers = vorlin::answer(tree, questions);
    EXPECT_EQ(answers[0].pair, (Pair{1, 3}));
    EXPECT_EQ(answers[1].pair, (Pair{2, 4}));
  }
  const vorlin::Tree small = vorlin::Tree::from_edges(std::vector<Edge>{{1, 2, 1}, {2, 3, 1}});
  const Question asked[] = {{2, 2}, {4 * kBig, 2}, {-kBig, 1}};
  const std::vector<Answer> answers_of_small = vorlin::answer(small, asked);
  EXPECT_EQ(answers_of_small[0].pair, (Pair{1, 3}));
  EXPECT_FALSE(answers_of_small[1].pair || answers_of_small[2].pair);
  // The range's ends are taken, and a path's sum is exact: 1-2-3 weighs
  // 2^32 - 2, which 32 bits would wrap to -2.
  const std::vector<Edge> ends = {{1, 2, kBig - 1}, {2, 3, kBig - 1}, {3, 4, -kBig}};
  const Question widest[] = {{kBig - 1, 1}, {-kBig, 1}, {-2, 2}};
  const std::vector<Answer> answers = vorlin::answer(vorlin::Tree::from_edges(ends), widest);
  EXPECT_EQ(answers[0].pair, (Pair{1, 2}));
  EXPECT_EQ(answers[1].pair, (Pair{3, 4}));
  EXPECT_FALSE(answers[2].pair);
}

// A fresh directory for the files of one test.
class TreeFile : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vorlin-api-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path write(const std::string& name, const std::string& text) const {
    const std::filesystem::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path dir_;
};

struct BadFile {
  const char* name;
  const char* text;
  bool header;
  const char* fault;  // after "FILE:"
};

void PrintTo(const BadFile& c, std::ostream* os) {
  *os << c.name;
}

class ReadFault : public TreeFile, public testing::WithParamInterface<BadFile> {};

// A file's faults name the file and the line, as the program's do.
TEST_P(ReadFault, NamesFileAndLine) {
  const BadFile& bad = GetParam();
  const std::filesystem::path path = write("tree.txt", bad.text);
  try {
    vorlin::Tree::read(path, bad.header, 1);
    FAIL() << "no fault";
  } catch (const vorlin::Error& error) {
    EXPECT_EQ(error.what(), path.string() + ":" + bad.fault);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadFault,
    testing::Values(
        BadFile{"token", "3 0 1\n1 2 1\n2 x 1\n", true, "3: expected a vertex id, found \"x\""},
        BadFile{"short", "4 0 1\n1 2 1\n", true, "2: expected 3 edges, found 1"},
        BadFile{"no_vertex_1", "3 0 1\n2 3 1\n3 4 1\n", true,
                "3: the edges do not touch vertex 1, where the search starts"},
        BadFile{"cycle", "4 0 1\n1 2 1\n2 3 1\n\n3 1 1\n", true, "5: edge 3-1 closes a cycle"},
        BadFile{"loop_without_header", "5 6 1\n6 6 2\n", false,
                "2: edge 6-6 joins a vertex to itself"},
        BadFile{"empty_without_header", "", false,
                "1: expected at least one edge, found end of file"}),
    [](const testing::TestParamInfo<BadFile>& test) { return std::string(test.param.name); });

TEST_F(TreeFile, MissingFileGivesTheSystemsReason) {
  const std::filesystem::path path = dir_ / "absent.txt";
  try {
    vorlin::Tree::read(path);
    FAIL() << "no fault";
  } catch (const vorlin::Error& error) {
    EXPECT_EQ(error.what(), path.string() + ": No such file or directory");
  }
}

// The header's question comes with the tree; without a header there is none,
// and vertex 1 need not be there.
TEST_F(TreeFile, HeaderQuestionAndVertexCount) {
  const std::filesystem::path with = write("with.txt", "5 7 2\n1 2 3\n2 3 4\n3 4 1\n4 5 9\n");
  const vorlin::Tree tree = vorlin::Tree::read(with);
  EXPECT_EQ(tree.vertex_count(), 5);
  ASSERT_TRUE(tree.question());
  // No options are the defaults, a header among them, not a bool's false.
  EXPECT_TRUE(vorlin::Tree::read(with, {}).question());
  EXPECT_EQ(tree.question()->sum, 7);
  EXPECT_EQ(tree.question()->edges, 2);
  const Question asked = *tree.question();
  const Answer answer = vorlin::answer(tree, {&asked, 1}, {.path = true})[0];
  EXPECT_EQ(answer.pair, (Pair{1, 3}));
  EXPECT_EQ(answer.path, (std::vector<std::int32_t>{1, 2, 3}));

  const std::filesystem::path without = write("without.txt", "20 30 4\n30 40 3\n");
  const vorlin::Tree edges_only = vorlin::Tree::read(without, false);
  EXPECT_EQ(edges_only.vertex_count(), 3);
  EXPECT_FALSE(edges_only.question());
  const Question question{7, 2};
  EXPECT_EQ(vorlin::answer(edges_only, {&question, 1})[0].pair, (Pair{20, 40}));
  EXPECT_FALSE(vorlin::Tree::from_edges(std::vector<Edge>{{1, 2, 3}}).question());
}

// The leaves of the tree of `edges`, and some of its ids, a few listed twice.
std::pair<std::set<std::int32_t>, std::vector<std::int32_t>> ends_of(const std::vector<Edge>& edges,
                                                                     std::mt19937_64& rng) {
  std::map<std::int32_t, int> degree;
  for (const Edge& e : edges) {
    ++degree[e.u];
    ++degree[e.v];
  }
  std::set<std::int32_t> leaves;
  std::vector<std::int32_t> listed;
  for (const auto& [id, d] : degree) {
    if (d == 1) leaves.insert(id);
    if (rng() % 3 == 0) listed.insert(listed.end(), rng() % 4 == 0 ? 2 : 1, id);
  }
  std::shuffle(listed.begin(), listed.end(), rng);
  return {leaves, listed};
}

// Many questions in one call, on trees of every shape with ids in order or
// scattered, against the brute force: pair, path and count, and the pair
// alone when neither is asked for; and only pairs of two ends, the leaves or
// listed ids.
TEST(ManyQuestions, MatchBruteForce) {
  std::mt19937_64 rng(19);
  for (int round = 0; round < 120; ++round) {
    const auto shape = vorlin::gen::kAllShapes[round % std::size(vorlin::gen::kAllShapes)];
    const auto n = std::uniform_int_distribution<std::int32_t>(2, 40)(rng);
    vorlin::gen::GenTree generated = vorlin::gen::make_tree(shape, n, -3, 3, rng);
    if (round % 3 == 1) vorlin::gen::scatter_ids(generated, rng);
    const std::vector<Edge> edges = edges_of(generated);
    const std::vector<Question> questions = questions_for(generated, rng);
    const int threads = 1 + round % 4;
    SCOPED_TRACE("round " + std::to_string(round));
    const vorlin::Tree tree = vorlin::Tree::from_edges(edges, threads);
    EXPECT_EQ(tree.vertex_count(), n);
    expect_answers(
        edges, questions,
        vorlin::answer(tree, questions, {.threads = threads, .path = true, .count = true}), true,
        true);
    expect_answers(edges, questions, vorlin::answer(tree, questions, {.threads = threads}), false,
                   false);
    const auto [leaves, listed] = ends_of(edges, rng);
    const std::set<std::int32_t> listed_set(listed.begin(), listed.end());
    vorlin::Options options{.threads = threads, .path = true, .count = true};
    options.ends = vorlin::Ends{.leaves = true};
    expect_answers(edges, questions, vorlin::answer(tree, questions, options), true, true, &leaves);
    options.ends = vorlin::Ends{.ids = listed};
    expect_answers(edges, questions, vorlin::answer(tree, questions, options), true, true,
                   &listed_set);
  }
}

// Whether `path` goes from pair.first to pair.second over edges of the
// tree with the question's sum and length.
bool walks(const std::vector<Edge>& edges, Question question, Pair pair,
           const std::vector<std::int32_t>& path) {
  std::map<Pair, vorlin::Weight> weight;
  for (const Edge& e : edges) weight[{std::min(e.u, e.v), std::max(e.u, e.v)}] = e.w;
  if (path.empty() || path.front() != pair.first || path.back() != pair.second) return false;
  vorlin::Weight sum = 0;
  for (std::size_t i = 1; i < path.size(); ++i) {
    const auto edge = weight.find({std::min(path[i - 1], path[i]), std::max(path[i - 1], path[i])});
    if (edge == weight.end()) return false;
    sum += edge->second;
  }
  return sum == question.sum && static_cast<std::int64_t>(path.size()) - 1 == question.edges;
}

// Options::pairs lists the first K of the brute force's pairs, each with its
// path, the first the pair; and without it nothing is listed.
TEST(ManyQuestions, ListTheSmallestPairs) {
  std::mt19937_64 rng(23);
  for (int round = 0; round < 40; ++round) {
    const auto shape = vorlin::gen::kAllShapes[round % std::size(vorlin::gen::kAllShapes)];
    const auto n = std::uniform_int_distribution<std::int32_t>(2, 30)(rng);
    vorlin::gen::GenTree generated = vorlin::gen::make_tree(shape, n, -1, 2, rng);
    if (round % 2 == 1) vorlin::gen::scatter_ids(generated, rng);
    const std::vector<Edge> edges = edges_of(generated);
    const std::vector<Question> questions = questions_for(generated, rng);
    SCOPED_TRACE("round " + std::to_string(round));
    const vorlin::Tree tree = vorlin::Tree::from_edges(edges);
    for (const vorlin::PairCount most :
         {vorlin::PairCount{1}, vorlin::PairCount{3}, vorlin::all_pairs}) {
      vorlin::Options options{.threads = 1 + round % 3, .path = true, .count = true};
      options.pairs = most;
      const std::vector<Answer> answers = vorlin::answer(tree, questions, options);
      for (std::size_t i = 0; i < questions.size(); ++i) {
        std::vector<Pair> expected = brute_force(edges, questions[i]).all;
        if (most < expected.size()) expected.resize(static_cast<std::size_t>(most));
        EXPECT_EQ(answers[i].pairs, expected);
        EXPECT_EQ(answers[i].pair.has_value(), !expected.empty());
        ASSERT_EQ(answers[i].paths.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
          EXPECT_TRUE(walks(edges, questions[i], expected[k], answers[i].paths[k]));
        }
      }
    }
    for (const Answer& a : vorlin::answer(tree, questions, {.path = true})) {
      EXPECT_TRUE(a.pairs.empty() && a.paths.empty());
    }
  }
}

TEST(ApiFaults, NoPairsToList) {
  const vorlin::Tree tree = vorlin::Tree::from_edges(std::vector<Edge>{{1, 2, 3}});
  const Question question{3, 1};
  vorlin::Options options;
  options.pairs = 0;
  try {
    vorlin::answer(tree, {&question, 1}, options);
    ADD_FAILURE() << "no fault";
  } catch (const vorlin::Error& error) {
    EXPECT_STREQ(error.what(), "pairs: expected 1 or more (all_pairs for every one), found 0");
  }
}

TEST(Ends, FaultsNameTheirPlace) {
  const vorlin::Tree tree = vorlin::Tree::from_edges(std::vector<Edge>{{1, 2, 3}, {2, 3, 4}});
  const Question question{3, 1};
  const struct {
    vorlin::Ends ends;
    const char* message;
  } faults[] = {
      {{.ids = {3, 9, 1, 9}}, "ends[1]: the tree has no vertex 9"},
      {{.ids = {2, 0}}, "ends[1]: the tree has no vertex 0"},
      {{.ids = {2147483647}}, "ends[0]: the tree has no vertex 2147483647"},
      {{.names = {"a"}}, "ends: names given for a tree whose vertices have only ids"},
      {{.leaves = true, .ids = {1}}, "ends: leaves and listed vertices cannot both be given"},
  };
  for (const auto& [ends, message] : faults) {
    try {
      vorlin::answer(tree, {&question, 1}, {.ends = ends});
      ADD_FAILURE() << "no fault for " << message;
    } catch (const vorlin::Error& error) {
      EXPECT_STREQ(error.what(), message);
    }
  }
  // No end, or one: no pair, and the smallest end for NL = 0.
  const Question both[] = {{3, 1}, {0, 0}};
  const std::vector<Answer> none =
      vorlin::answer(tree, both, {.count = true, .ends = vorlin::Ends{}});
  EXPECT_FALSE(none[0].pair || none[1].pair);
  EXPECT_EQ(none[1].count, 0u);
  const std::vector<Answer> one =
      vorlin::answer(tree, both, {.count = true, .ends = vorlin::Ends{.ids = {3, 3}}});
  EXPECT_FALSE(one[0].pair);
  EXPECT_EQ(one[1].pair, (Pair{3, 3}));
  EXPECT_EQ(one[1].count, 1u);
}

// Edges whose ids are all at most n are taken by id, others through the id
// map, from a struct array or from columns: the same tree either way.
TEST(ManyQuestions, ColumnsAndIdsLikeEdges) {
  std::mt19937_64 rng(7);
  for (int round = 0; round < 20; ++round) {
    vorlin::gen::GenTree generated =
        vorlin::gen::make_tree(vorlin::gen::Shape::random, 30, 0, 5, rng);
    if (round % 2 == 1) vorlin::gen::scatter_ids(generated, rng);
    const std::vector<Edge> edges = edges_of(generated);
    std::vector<std::int32_t> u, v;
    std::vector<vorlin::Weight> w;
    for (const Edge& e : edges) {
      u.push_back(e.u);
      v.push_back(e.v);
      w.push_back(e.w);
    }
    const std::vector<Question> questions = questions_for(generated, rng);
    const vorlin::Options options{.threads = 2, .path = true, .count = true};
    expect_answers(edges, questions,
                   vorlin::answer(vorlin::Tree::from_edges(u, v, w, 2), questions, options), true,
                   true);
  }
}

// A tree is answered any number of times, its copies too, with other trees
// answered in between: nothing of one search stays for the next.
TEST(Reuse, OneTreeManyTimes) {
  std::mt19937_64 rng(5);
  const vorlin::gen::GenTree first =
      vorlin::gen::make_tree(vorlin::gen::Shape::caterpillar, 300, -2, 2, rng);
  const vorlin::gen::GenTree second =
      vorlin::gen::make_tree(vorlin::gen::Shape::deep, 200, -2, 2, rng);
  const vorlin::Tree a = vorlin::Tree::from_edges(edges_of(first));
  const vorlin::Tree b = vorlin::Tree::from_edges(edges_of(second));
  const std::vector<Question> questions = questions_for(first, rng);
  const std::vector<Question> others = questions_for(second, rng);
  const vorlin::Options options{.threads = 3, .path = true, .count = true};
  const std::vector<Answer> answers = vorlin::answer(a, questions, options);
  expect_answers(edges_of(first), questions, answers, true, true);
  const vorlin::Tree copy = a;
  for (int i = 0; i < 3; ++i) {
    vorlin::answer(b, others, options);
    EXPECT_TRUE(same(vorlin::answer(a, questions, options), answers));
    EXPECT_TRUE(same(
        vorlin::answer(copy, questions, {.threads = 1 + i, .path = true, .count = true}), answers));
  }
  // The questions one at a time, as in one call.
  for (std::size_t i = 0; i < questions.size(); ++i) {
    const std::vector<Answer> one = vorlin::answer(a, {&questions[i], 1}, options);
    EXPECT_TRUE(same(one, {answers[i]})) << "question " << i;
  }
  EXPECT_TRUE(vorlin::answer(a, {}, options).empty());
}

// Trees of 2^16 edges and more, for which the library sets the process's heap
// up before building (on one thread marking it for huge pages too): from
// columns read in place on one thread, from a span of edges on three, with
// ids scattered (built from a list), and from a file, one after another,
// each answered on one thread and on three, first and again, alike. Planted
// questions' paths walk the tree with their sum and length.
TEST_F(TreeFile, LargeTreesAnswerAlikeHoweverBuilt) {
  std::mt19937_64 rng(29);
  vorlin::gen::GenTree generated =
      vorlin::gen::make_tree(vorlin::gen::Shape::random, 70000, -3, 5, rng);
  const std::vector<Question> questions = questions_for(generated, rng);
  const std::vector<Edge> edges = edges_of(generated);
  std::vector<std::int32_t> u, v;
  std::vector<vorlin::Weight> w;
  std::string text = std::to_string(generated.n) + " 0 1\n";
  for (const Edge& e : edges) {
    u.push_back(e.u);
    v.push_back(e.v);
    w.push_back(e.w);
    text += std::to_string(e.u) + " " + std::to_string(e.v) + " " + std::to_string(e.w) + "\n";
  }
  const vorlin::Options options{.threads = 1, .path = true, .count = true};
  const vorlin::Tree from_columns = vorlin::Tree::from_edges(u, v, w, 1);
  const std::vector<Answer> expected = vorlin::answer(from_columns, questions, options);
  for (std::size_t i = 0; i < questions.size(); ++i) {
    if (!expected[i].pair || questions[i].edges == 0) continue;
    EXPECT_TRUE(walks(edges, questions[i], *expected[i].pair, expected[i].path))
        << "question " << i;
  }
  const vorlin::Tree from_span = vorlin::Tree::from_edges(edges, 3);
  const vorlin::Tree from_file = vorlin::Tree::read(write("large.txt", text));
  for (const vorlin::Tree* tree : {&from_columns, &from_span, &from_file}) {
    for (const int threads : {3, 1, 3}) {
      EXPECT_TRUE(
          same(vorlin::answer(*tree, questions, {.threads = threads, .path = true, .count = true}),
               expected));
    }
  }
  // Scattered ids: the same tree up to its ids, the same counts.
  vorlin::gen::scatter_ids(generated, rng);
  const std::vector<Answer> scattered =
      vorlin::answer(vorlin::Tree::from_edges(edges_of(generated), 3), questions, {.count = true});
  ASSERT_EQ(scattered.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(scattered[i].count, expected[i].count) << "question " << i;
    EXPECT_EQ(scattered[i].pair.has_value(), expected[i].pair.has_value()) << "question " << i;
  }
}

// Threads each caller's search runs on. LLVM's OpenMP runtime, which the
// thread sanitizer's build uses, races with itself and fails its own
// assertions when teams are started from several threads of which some have
// ended (kmp_alloc.cpp, q_th != NULL); there each search stays on its
// caller's thread, which still shows whether the callers share the search's
// state unguarded.
#ifdef VORLIN_TEST_LLVM_OPENMP
constexpr int kCallerThreads = 1;
#else
constexpr int kCallerThreads = 2;
#endif

// A stop flag set before the call, or while it runs from another thread,
// ends the call with Stopped or, had it finished first, its right answers;
// either way the tree answers right afterwards, with or without a flag.
TEST(Stop, EndsTheCallAndLeavesTheTreeUsable) {
  std::mt19937_64 rng(17);
  const vorlin::gen::GenTree generated =
      vorlin::gen::make_tree(vorlin::gen::Shape::random, 30000, -3, 3, rng);
  const vorlin::Tree tree = vorlin::Tree::from_edges(edges_of(generated));
  const std::vector<Question> questions = questions_for(generated, rng);
  const vorlin::Options options{.threads = kCallerThreads, .path = true, .count = true};
  const std::vector<Answer> expected = vorlin::answer(tree, questions, options);
  std::atomic<bool> stop{true};
  EXPECT_THROW(vorlin::answer(tree, questions, options, stop), vorlin::Stopped);
  for (int round = 0; round < 4; ++round) {
    stop = false;
    std::atomic<bool> started{false};
    std::thread stopper([&] {
      while (!started.load()) std::this_thread::yield();
      stop = true;
    });
    try {
      started = true;
      EXPECT_TRUE(same(vorlin::answer(tree, questions, options, stop), expected));
    } catch (const vorlin::Stopped& stopped) {
      EXPECT_STREQ(stopped.what(), "the search was stopped on request");
    }
    stopper.join();
    stop = false;
    EXPECT_TRUE(same(vorlin::answer(tree, questions, options, stop), expected));
    EXPECT_TRUE(same(vorlin::answer(tree, questions, options), expected));
  }
}

// Threads that answer at once, each its own tree or all the same one, get
// the answers that one caller alone gets.
TEST(Threads, CallersAtOnceGetRightAnswers) {
  std::mt19937_64 rng(11);
  constexpr int kCallers = 4;
  std::vector<vorlin::Tree> trees;
  std::vector<std::vector<Question>> questions;
  std::vector<std::vector<Answer>> expected;
  for (int i = 0; i < kCallers; ++i) {
    const vorlin::gen::GenTree generated =
        vorlin::gen::make_tree(vorlin::gen::kAllShapes[i], 20000, -3, 3, rng);
    trees.push_back(vorlin::Tree::from_edges(edges_of(generated)));
    questions.push_back(questions_for(generated, rng));
    expected.push_back(vorlin::answer(trees[i], questions[i], {.threads = 1, .count = true}));
  }
  for (const bool shared : {false, true}) {
    std::vector<int> right(kCallers, 0);
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i) {
      callers.emplace_back([&, i] {
        const int which = shared ? 0 : i;
        for (int round = 0; round < 5; ++round) {
          right[i] += same(vorlin::answer(trees[which], questions[which],
                                          {.threads = kCallerThreads, .count = true}),
                           expected[which]);
        }
      });
    }
    for (std::thread& caller : callers) caller.join();
    for (int i = 0; i < kCallers; ++i) {
      EXPECT_EQ(right[i], 5) << "caller " << i << (shared ? " on one shared tree" : "");
    }
  }
}

// Trees are built on several threads at once while others are answered.
TEST(Threads, BuildWhileAnswering) {
  std::mt19937_64 rng(13);
  const vorlin::gen::GenTree generated =
      vorlin::gen::make_tree(vorlin::gen::Shape::random, 50000, 0, 4, rng);
  const std::vector<Edge> edges = edges_of(generated);
  const vorlin::Tree tree = vorlin::Tree::from_edges(edges);
  const std::vector<Question> questions = questions_for(generated, rng);
  const std::vector<Answer> expected = vorlin::answer(tree, questions, {.count = true});
  std::vector<int> right(3, 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < 3; ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 3; ++round) {
        const vorlin::Tree built = i == 0 ? tree : vorlin::Tree::from_edges(edges, kCallerThreads);
        right[i] += same(
            vorlin::answer(built, questions, {.threads = kCallerThreads, .count = true}), expected);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(right, (std::vector<int>{3, 3, 3}));
}

}  // namespace

// Named trees through the public API, as a program outside the project uses
// them: built from memory and read from files, their faults, and their
// answers, which are those of the same tree numbered by its names' ranks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>
#include <vorlin/vorlin.hpp>

#include "same_answers.hpp"
#include "tree_gen.hpp"

namespace {

using vorlin::NamedEdge;
using vorlin::Question;

// Edges of names held elsewhere: NamedEdge views into `names`.
struct Named {
  std::vector<std::string> u, v;
  std::vector<vorlin::Weight> w;

  std::vector<NamedEdge> edges() const {
    std::vector<NamedEdge> out;
    for (std::size_t i = 0; i < u.size(); ++i) out.push_back({u[i], v[i], w[i]});
    return out;
  }
};

// Both ways of building from memory, the struct array and the columns, each
// with its fault's message or "" for a tree.
std::vector<std::string> build_faults(const Named& named) {
  std::vector<std::string> messages;
  const std::vector<std::string_view> u(named.u.begin(), named.u.end());
  const std::vector<std::string_view> v(named.v.begin(), named.v.end());
  for (int way = 0; way < 2; ++way) {
    try {
      if (way == 0) {
        vorlin::Tree::from_names(named.edges(), 1);
      } else {
        vorlin::Tree::from_names(u, v, named.w, 1);
      }
      messages.emplace_back();
    } catch (const vorlin::Error& error) {
      messages.emplace_back(error.what());
    }
  }
  return messages;
}

struct BadNames {
  const char* name;
  Named edges;
  const char* message;
};

void PrintTo(const BadNames& c, std::ostream* os) {
  *os << c.name;
}

class FromNamesFault : public testing::TestWithParam<BadNames> {};

// Named edges from memory are checked as a file's named edges are, each
// fault named by the edge's index and the names quoted as tokens are.
TEST_P(FromNamesFault, ThrowsTheReadersMessage) {
  const BadNames& bad = GetParam();
  EXPECT_EQ(build_faults(bad.edges), (std::vector<std::string>(2, bad.message)));
}

INSTANTIATE_TEST_SUITE_P(
    Names, FromNamesFault,
    testing::Values(BadNames{"none", {}, "edges: expected at least one edge, found none"},
                    BadNames{"loop",
                             {{"a", "b"}, {"b", "b"}, {1, 7}},
                             "edges[1]: edge \"b\"-\"b\" joins a vertex to itself"},
                    BadNames{"twice",
                             {{"a", "b", "b"}, {"b", "c", "a"}, {1, 1, 7}},
                             "edges[2]: edge \"b\"-\"a\" is given twice"},
                    BadNames{"cycle",
                             {{"x", "y", "z"}, {"y", "z", "x"}, {1, 1, 1}},
                             "edges[2]: edge \"z\"-\"x\" closes a cycle"},
                    BadNames{"two_trees",
                             {{"a", "c", "e"}, {"b", "d", "f"}, {1, 1, 1}},
                             "edges: the 3 edges name 6 vertices, not the 4 of one tree"},
                    BadNames{"empty_name",
                             {{"a", "b"}, {"b", ""}, {1, 1}},
                             "edges[1]: expected a vertex name, found an empty one"},
                    BadNames{"white_space",
                             {{"a b"}, {"c"}, {1}},
                             "edges[0]: expected a vertex name without white space, found \"a b\""},
                    BadNames{
                        "line_break_quoted",
                        {{"a"}, {"b\n"}, {1}},
                        "edges[0]: expected a vertex name without white space, found \"b\\x0a\""}),
    [](const testing::TestParamInfo<BadNames>& test) { return std::string(test.param.name); });

TEST(FromNames, NamesOfATokensLengthAtMost) {
  const std::string longest(1 << 20, 'x');
  EXPECT_EQ(build_faults({{"a"}, {longest}, {1}}), (std::vector<std::string>(2, "")));
  const std::vector<std::string> faults = build_faults({{"a"}, {longest + "y"}, {1}});
  for (const std::string& fault : faults) {
    EXPECT_TRUE(
        fault.starts_with("edges[0]: expected a vertex name of at most 1048576 bytes, "
                          "found one of 1048577 bytes starting \"xxxx"))
        << fault;
  }
  EXPECT_EQ(build_faults({{"a"}, {"b", "c"}, {1}}),
            (std::vector<std::string>{"", "edges: u, v and w differ in length (1, 2, 1)"}));
}

// Names of digits and letters, so that their bytewise order is no number's:
// "007" < "7" < "70" < "v10" < "v9".
std::string random_name(std::mt19937_64& rng) {
  static constexpr std::string_view kBytes = "07v9\x01\xff";
  std::string name;
  const int length = std::uniform_int_distribution<int>(1, 4)(rng);
  for (int i = 0; i < length; ++i) {
    name += kBytes[std::uniform_int_distribution<std::size_t>(0, kBytes.size() - 1)(rng)];
  }
  return name;
}

// A generated tree's ids made names, each id its own.
Named named_tree(const vorlin::gen::GenTree& tree, std::mt19937_64& rng) {
  std::map<std::int32_t, std::string> name_of;
  std::map<std::string, std::int32_t> taken;
  Named named;
  const auto name = [&](std::int32_t id) {
    auto [at, added] = name_of.try_emplace(id);
    while (added && at->second.empty()) {
      std::string candidate = random_name(rng);
      if (taken.try_emplace(candidate, id).second) at->second = candidate;
    }
    return at->second;
  };
  for (const vorlin::gen::GenEdge& e : tree.edges) {
    named.u.push_back(name(e.u));
    named.v.push_back(name(e.v));
    named.w.push_back(e.w);
  }
  return named;
}

// A named tree answers as the same tree numbered by its names' ranks, which
// the library answers as a brute force does (api_test.cpp); its ids name
// the names in bytewise order.
TEST(FromNames, AnswersAsTheTreeNumberedByRank) {
  std::mt19937_64 rng(23);
  for (int round = 0; round < 60; ++round) {
    const auto shape = vorlin::gen::kAllShapes[round % std::size(vorlin::gen::kAllShapes)];
    const auto n = std::uniform_int_distribution<std::int32_t>(2, 60)(rng);
    const vorlin::gen::GenTree generated = vorlin::gen::make_tree(shape, n, -3, 3, rng);
    const Named named = named_tree(generated, rng);
    std::vector<std::string> sorted = named.u;
    sorted.insert(sorted.end(), named.v.begin(), named.v.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const auto rank = [&](const std::string& name) {
      return static_cast<std::int32_t>(std::lower_bound(sorted.begin(), sorted.end(), name) -
                                       sorted.begin()) +
             1;
    };
    std::vector<vorlin::Edge> ranked;
    for (std::size_t i = 0; i < named.u.size(); ++i) {
      ranked.push_back({rank(named.u[i]), rank(named.v[i]), named.w[i]});
    }
    std::vector<Question> questions = {{0, 0}, {0, 1}, {1, 2}, {-2, 3}, {2, n / 2}, {0, n}};
    const int threads = 1 + round % 3;
    const vorlin::Options options{.threads = threads, .path = true, .count = true};
    const vorlin::Tree tree = vorlin::Tree::from_names(named.edges(), threads);
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(tree.named());
    ASSERT_EQ(tree.vertex_count(), n);
    for (std::int32_t id = 1; id <= n; ++id) EXPECT_EQ(tree.name(id), sorted[id - 1]);
    EXPECT_TRUE(same(vorlin::answer(tree, questions, options),
                     vorlin::answer(vorlin::Tree::from_edges(ranked), questions, options)));
    // Listed by name as by rank.
    vorlin::Options listing = options;
    listing.pairs = round % 2 == 0 ? vorlin::all_pairs : 3;
    EXPECT_TRUE(same(vorlin::answer(tree, questions, listing),
                     vorlin::answer(vorlin::Tree::from_edges(ranked), questions, listing)));
    // Ends by name answer as their ranks do, and as the same ranks given as
    // ids of the named tree.
    std::vector<std::string> names;
    std::vector<std::int32_t> ranks;
    for (const std::string& name : sorted) {
      if (rng() % 3 != 0) continue;
      names.push_back(name);
      ranks.push_back(rank(name));
    }
    vorlin::Options by_name = options;
    by_name.ends = vorlin::Ends{.names = names};
    vorlin::Options by_rank = options;
    by_rank.ends = vorlin::Ends{.ids = ranks};
    const std::vector<vorlin::Answer> named_ends = vorlin::answer(tree, questions, by_name);
    EXPECT_TRUE(same(named_ends, vorlin::answer(tree, questions, by_rank)));
    EXPECT_TRUE(
        same(named_ends, vorlin::answer(vorlin::Tree::from_edges(ranked), questions, by_rank)));
  }
}

TEST(FromNames, NameFaults) {
  const vorlin::Edge numbered[] = {{1, 2, 3}, {2, 3, 4}};
  const vorlin::Tree ids = vorlin::Tree::from_edges(numbered);
  EXPECT_FALSE(ids.named());
  try {
    ids.name(1);
    ADD_FAILURE() << "a numbered tree gave a name";
  } catch (const vorlin::Error& error) {
    EXPECT_STREQ(error.what(), "name: the tree's vertices have no names, only ids");
  }
  const NamedEdge edges[] = {{"b", "a", 1}, {"a", "c", 1}};
  const vorlin::Tree named = vorlin::Tree::from_names(edges);
  for (const vorlin::VertexId id : {0, 4, -1}) {
    try {
      named.name(id);
      ADD_FAILURE() << "a name for id " << id;
    } catch (const vorlin::Error& error) {
      EXPECT_EQ(error.what(),
                "name: expected a vertex id from 1 to 3, found " + std::to_string(id));
    }
  }
  // The names outlive the views the tree was built from, and its copies
  // share them.
  std::string_view name;
  {
    std::string b = "bb", a = "aa";
    const NamedEdge views[] = {{b, a, 1}};
    const vorlin::Tree copy = vorlin::Tree::from_names(views);
    b.assign("xx");
    name = vorlin::Tree(copy).name(2);
    EXPECT_EQ(name, "bb");
  }
  EXPECT_EQ(named.name(1), "a");
  const Question question{1, 1};
  try {
    vorlin::answer(named, {&question, 1}, {.ends = vorlin::Ends{.names = {"c", "zz"}}});
    ADD_FAILURE() << "an end the tree does not have";
  } catch (const vorlin::Error& error) {
    EXPECT_STREQ(error.what(), "ends[1]: the tree has no vertex \"zz\"");
  }
}

class NamedFile : public testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("vorlin-named-" + std::to_string(::getpid()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { std::filesystem::remove(path_); }

  const std::filesystem::path& write(const std::string& text) const {
    std::ofstream(path_, std::ios::binary) << text;
    return path_;
  }

  std::string fault(const std::string& text, const vorlin::ReadOptions& options) const {
    try {
      vorlin::Tree::read(write(text), options);
    } catch (const vorlin::Error& error) {
      return error.what();
    }
    return "";
  }

  std::filesystem::path path_;
};

// A file read with names answers as `vorlin --names` does: with and without
// a header, its header's question, the names by rank.
TEST_F(NamedFile, ReadsAsTheProgram) {
  const vorlin::Tree tree = vorlin::Tree::read(write("3 5 2\nv9 7 3\n7 007 2\n"), {.names = true});
  ASSERT_TRUE(tree.named() && tree.question());
  EXPECT_EQ(tree.question()->sum, 5);
  const Question asked = *tree.question();
  const vorlin::Answer answer = vorlin::answer(tree, {&asked, 1}, {.path = true})[0];
  ASSERT_TRUE(answer.pair);
  EXPECT_EQ(tree.name(answer.pair->first), "007");
  EXPECT_EQ(tree.name(answer.pair->second), "v9");
  std::vector<std::string_view> path;
  for (const vorlin::VertexId id : answer.path) path.push_back(tree.name(id));
  EXPECT_EQ(path, (std::vector<std::string_view>{"007", "7", "v9"}));

  const vorlin::Tree edges = vorlin::Tree::read(write("b a 2\n"), {.header = false, .names = true});
  EXPECT_FALSE(edges.question());
  EXPECT_EQ(edges.vertex_count(), 2);
  EXPECT_EQ(edges.name(1), "a");
  // Numbered, the same file is no tree.
  EXPECT_EQ(fault("b a 2\n", {.header = false}),
            path_.string() + ":1: expected a vertex id, found \"b\"");
}

TEST_F(NamedFile, FaultsNameFileAndLine) {
  const std::string file = path_.string();
  EXPECT_EQ(fault("3 0 1\na b 1\n\nb b 2\n", {.names = true}),
            file + ":4: edge \"b\"-\"b\" joins a vertex to itself");
  EXPECT_EQ(fault("3 0 1\na b 1\nb a 2\n", {.names = true}),
            file + ":3: edge \"b\"-\"a\" is given twice");
  // Names that are not UTF-8 are refused only when asked.
  const std::string latin1 = "2 0 1\n\xe9t\xe9 a 1\n";
  EXPECT_EQ(fault(latin1, {.names = true}), "");
  EXPECT_EQ(
      fault(latin1, {.names = true, .utf8_names = true}),
      file + ":2: vertex name \"\\xe9t\\xe9\" is not valid UTF-8, which JSON output cannot hold");
}

}  // namespace

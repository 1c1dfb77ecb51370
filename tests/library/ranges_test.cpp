// Questions with ranges through the public API: each against the exact
// questions it spans, asked of the same tree (the smallest of their pairs,
// the sum of their counts, and each vertex with itself where both ranges
// hold 0), with ends too; the code that builds a Question of two fields
// meaning what it did; and the faults of a range, by place.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>
#include <vorlin/vorlin.hpp>

#include "tree_gen.hpp"

namespace {

using vorlin::Answer;
using vorlin::Question;
using Pair = std::pair<vorlin::VertexId, vorlin::VertexId>;

// The answer of `range` made of the exact questions it spans.
Answer spanned(const vorlin::Tree& tree, const Question& range, const vorlin::Options& options) {
  std::vector<Question> exact;
  for (vorlin::Weight s = range.sum; s <= range.sum_to.value_or(range.sum); ++s) {
    for (vorlin::EdgeCount l = range.edges; l <= range.edges_to.value_or(range.edges); ++l) {
      exact.push_back({.sum = s, .edges = l});
    }
  }
  Answer all;
  for (const Answer& a : vorlin::answer(tree, exact, options)) {
    if (a.pair && (!all.pair || *a.pair < *all.pair)) all.pair = a.pair;
    all.count += a.count;
  }
  return all;
}

TEST(Ranges, AsTheExactQuestionsTheySpan) {
  std::mt19937_64 rng(5);
  for (int round = 0; round < 60; ++round) {
    const auto shape = vorlin::gen::kAllShapes[round % std::size(vorlin::gen::kAllShapes)];
    const auto n = std::uniform_int_distribution<std::int32_t>(2, 30)(rng);
    vorlin::gen::GenTree generated = vorlin::gen::make_tree(shape, n, -2, 3, rng);
    if (round % 2 == 1) vorlin::gen::scatter_ids(generated, rng);
    std::vector<vorlin::Edge> edges;
    for (const auto& e : generated.edges) edges.push_back({e.u, e.v, e.w});
    const vorlin::Tree tree = vorlin::Tree::from_edges(edges);
    std::vector<Question> ranges;
    for (int i = 0; i < 8; ++i) {
      const auto lo = std::uniform_int_distribution<vorlin::Weight>(-4, 6)(rng);
      const auto edges_lo = std::uniform_int_distribution<vorlin::EdgeCount>(0, 4)(rng);
      Question q{.sum = lo, .edges = edges_lo};
      if (i % 3 != 1) q.sum_to = lo + static_cast<vorlin::Weight>(rng() % 5);
      if (i % 3 != 0) q.edges_to = edges_lo + static_cast<vorlin::EdgeCount>(rng() % 5);
      ranges.push_back(q);
    }
    SCOPED_TRACE("round " + std::to_string(round));
    for (const bool leaves : {false, true}) {
      vorlin::Options options{.threads = 1 + round % 3, .path = true, .count = true};
      if (leaves) options.ends = vorlin::Ends{.leaves = true};
      const std::vector<Answer> answers = vorlin::answer(tree, ranges, options);
      for (std::size_t i = 0; i < ranges.size(); ++i) {
        const Answer expected = spanned(tree, ranges[i], options);
        EXPECT_EQ(answers[i].pair, expected.pair) << "question " << i << (leaves ? ", leaves" : "");
        EXPECT_EQ(answers[i].count, expected.count) << "question " << i;
        EXPECT_EQ(answers[i].path.empty(), !answers[i].pair.has_value());
      }
    }
  }
}

TEST(Ranges, TwoFieldsAreTheExactQuestion) {
  const vorlin::Edge roads[] = {{10, 20, 4}, {20, 30, 3}, {30, 40, 5}};
  const vorlin::Tree tree = vorlin::Tree::from_edges(roads);
  const Question questions[] = {{7, 2},
                                {.sum = 12, .edges = 3},
                                {.sum = 7, .edges = 1, .sum_to = 9},
                                {.sum = 0, .edges = 0, .sum_to = 100, .edges_to = 3}};
  const std::vector<Answer> a = vorlin::answer(tree, questions, {.count = true});
  EXPECT_EQ(a[0].pair, (Pair{10, 30}));
  EXPECT_EQ(a[1].pair, (Pair{10, 40}));
  EXPECT_EQ(a[2].pair, std::nullopt);  // no edge weighs 7 to 9
  EXPECT_EQ(a[3].pair, (Pair{10, 10}));
  EXPECT_EQ(a[3].count, 4u + 6u);
}

// Options::pairs with ranges: the pairs of no edges among the others, in
// order, each with its path; a question of one edge alone lists only its
// own; the answer the first listed, the count all of them.
TEST(Ranges, ListTheirSmallestPairs) {
  const vorlin::Edge roads[] = {{10, 20, 4}, {20, 30, 3}, {30, 40, 5}};
  const vorlin::Tree tree = vorlin::Tree::from_edges(roads);
  const Question questions[] = {{.sum = 0, .edges = 0, .sum_to = 7, .edges_to = 3},
                                {.sum = 4, .edges = 1, .sum_to = 5},
                                {.sum = 50, .edges = 1, .sum_to = 60, .edges_to = 2}};
  const std::vector<Answer> a =
      vorlin::answer(tree, questions, {.threads = 2, .path = true, .count = true, .pairs = 5});
  EXPECT_EQ(a[0].pairs, (std::vector<Pair>{{10, 10}, {10, 20}, {10, 30}, {20, 20}, {20, 30}}));
  EXPECT_EQ(a[0].paths, (std::vector<std::vector<vorlin::VertexId>>{
                            {10}, {10, 20}, {10, 20, 30}, {20}, {20, 30}}));
  EXPECT_EQ(a[0].pair, (Pair{10, 10}));
  EXPECT_EQ(a[0].count, 4u + 4u);  // 10-20, 20-30, 10-30, 30-40 and the four selves
  EXPECT_EQ(a[1].pairs, (std::vector<Pair>{{10, 20}, {30, 40}}));
  EXPECT_EQ(a[1].pair, (Pair{10, 20}));
  EXPECT_TRUE(a[2].pairs.empty());
  EXPECT_EQ(a[2].pair, std::nullopt);
}

TEST(Ranges, FaultsNameTheirPlace) {
  const vorlin::Tree tree = vorlin::Tree::from_edges(std::vector<vorlin::Edge>{{1, 2, 3}});
  const struct {
    Question question;
    const char* message;
  } faults[] = {
      {{.sum = 5, .edges = 1, .sum_to = 3},
       "questions[1]: expected a sum range LO..HI with LO <= HI, found 5..3"},
      {{.sum = 1, .edges = 4, .edges_to = 2},
       "questions[1]: expected an edge count range LO..HI with LO <= HI, found 4..2"},
      {{.sum = 1, .edges = -1, .edges_to = 2},
       "questions[1]: expected an edge count range from 0 up, found -1..2"},
  };
  for (const auto& [question, message] : faults) {
    const Question asked[] = {{3, 1}, question};
    try {
      vorlin::answer(tree, asked);
      ADD_FAILURE() << "no fault for " << message;
    } catch (const vorlin::Error& error) {
      EXPECT_STREQ(error.what(), message);
    }
  }
}

}  // namespace

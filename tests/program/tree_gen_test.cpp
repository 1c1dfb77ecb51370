// The generator's own contracts that the benchmark and the other tests lean
// on: the streamed text is the rendered text, a sampler built before the ids
// are scattered draws what one built after would, and a drawn path is real.
#include "tree_gen.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vorlin {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

std::string streamed(const gen::GenTree& tree, gen::Query query) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return {};
  EXPECT_TRUE(gen::write_input(tree, query, file));
  std::rewind(file);
  std::string text;
  char piece[4096];
  for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, file)) > 0;) {
    text.append(piece, got);
  }
  std::fclose(file);
  return text;
}

// Sizes from a single vertex to several of write_input's buffers, and
// numbers of every width up to the longest, so that lines end right at a
// buffer's end and the widest ones straddle where it would be.
TEST(TreeGenText, WriteInputStreamsExactlyTheRenderedText) {
  struct Case {
    gen::Shape shape;
    std::int32_t n, wmin, wmax;
    bool scatter;
    gen::Query query;
  };
  const Case cases[] = {
      {gen::Shape::path, 1, 0, 0, false, {0, 0}},
      {gen::Shape::star, 2, -1, 1, false, {kMin, kMax}},
      {gen::Shape::random, 1000, 0, 100, true, {3, 2}},
      {gen::Shape::random, 20000, kMin, kMax, true, {kMin, -1}},
      {gen::Shape::deep, 20000, kMin, kMin + 1, false, {0, 7}},
      {gen::Shape::binary, 30000, -9, 9, false, {-5, 3}},
  };
  std::mt19937_64 rng(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(gen::shape_name(c.shape)) + " " + std::to_string(c.n));
    gen::GenTree tree = gen::make_tree(c.shape, c.n, c.wmin, c.wmax, rng);
    if (c.scatter) gen::scatter_ids(tree, rng);
    const std::string text = gen::render(tree, c.query);
    EXPECT_EQ(streamed(tree, c.query), text);
    const std::string header = std::to_string(c.n) + " " + std::to_string(c.query.NS) + " " +
                               std::to_string(c.query.NL) + "\n";
    EXPECT_EQ(text.substr(0, header.size()), header);
  }
}

// vorlin-gen builds its sampler before scatter_ids: the query and the tree
// must come out as when the scattered tree is sampled afterwards.
TEST(TreeGenSampler, BuiltBeforeScatteringDrawsAsAfter) {
  for (const gen::Shape shape : gen::kAllShapes) {
    for (const std::int32_t n : {1, 2, 3, 9, 500}) {
      for (const auto& [wmin, wmax] : {std::pair{-5, 5}, std::pair{kMax - 1, kMax}}) {
        SCOPED_TRACE(std::string(gen::shape_name(shape)) + " " + std::to_string(n) + " " +
                     std::to_string(wmin));
        std::mt19937_64 rng(static_cast<std::uint64_t>(n) * 31 + static_cast<std::uint64_t>(shape));
        gen::GenTree before = gen::make_tree(shape, n, wmin, wmax, rng);
        gen::GenTree after = before;
        std::mt19937_64 rng_after = rng;

        const gen::PathSampler sampler(before);
        gen::scatter_ids(before, rng);
        const std::optional<gen::Query> early = gen::planted_query(sampler, rng);
        gen::scatter_ids(after, rng_after);
        const std::optional<gen::Query> late = gen::planted_query(after, rng_after);

        ASSERT_EQ(early.has_value(), late.has_value());
        if (early) {
          EXPECT_EQ(early->NS, late->NS);
          EXPECT_EQ(early->NL, late->NL);
        }
        EXPECT_EQ(rng, rng_after);  // the same number of draws
        ASSERT_EQ(before.edges.size(), after.edges.size());
        for (std::size_t i = 0; i < before.edges.size(); ++i) {
          EXPECT_EQ(before.edges[i].u, after.edges[i].u);
          EXPECT_EQ(before.edges[i].v, after.edges[i].v);
        }
      }
    }
  }
}

// Every (sum, length) of a path between two distinct vertices, by a walk
// from each one.
std::set<std::pair<std::int64_t, std::int32_t>> all_paths(const gen::GenTree& tree) {
  std::map<std::int32_t, std::vector<std::pair<std::int32_t, std::int32_t>>> adj;
  for (const gen::GenEdge& e : tree.edges) {
    adj[e.u].emplace_back(e.v, e.w);
    adj[e.v].emplace_back(e.u, e.w);
  }
  std::set<std::pair<std::int64_t, std::int32_t>> paths;
  for (const auto& [from, unused] : adj) {
    struct Step {
      std::int32_t u, parent;
      std::int64_t sum;
      std::int32_t len;
    };
    std::vector<Step> todo{{from, 0, 0, 0}};
    while (!todo.empty()) {
      const Step s = todo.back();
      todo.pop_back();
      if (s.len > 0) paths.insert({s.sum, s.len});
      for (const auto& [v, w] : adj[s.u]) {
        if (v != s.parent) todo.push_back({v, s.u, s.sum + w, s.len + 1});
      }
    }
  }
  return paths;
}

TEST(TreeGenSampler, DrawsPathsTheTreeHas) {
  std::mt19937_64 rng(17);
  for (const gen::Shape shape : gen::kAllShapes) {
    for (const std::int32_t n : {2, 3, 40}) {
      for (const bool scatter : {false, true}) {
        SCOPED_TRACE(std::string(gen::shape_name(shape)) + " " + std::to_string(n) +
                     (scatter ? " scattered" : ""));
        gen::GenTree tree = gen::make_tree(shape, n, kMax - 3, kMax, rng);
        if (scatter) gen::scatter_ids(tree, rng);
        const auto paths = all_paths(tree);
        const gen::PathSampler sampler(tree);
        for (int draw = 0; draw < 20; ++draw) {
          const gen::PathFact fact = sampler.draw(rng);
          EXPECT_TRUE(paths.count({fact.sum, fact.len})) << fact.sum << " " << fact.len;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vorlin

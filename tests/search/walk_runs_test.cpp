// The walk that reads the links run by run against the one that follows
// each vertex's neighbours: the same vertices at the same sums and depths,
// each after the vertex it is entered from, whatever is removed around it
// and from whichever side it is entered.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "built_trees.hpp"
#include "fixtures.hpp"
#include "search/state.hpp"
#include "search/walk.hpp"
#include "tree_gen.hpp"

namespace vorlin::internal {
namespace {

struct Visit {
  std::int32_t v;
  std::int64_t sum;
  std::int32_t len;
  friend auto operator<=>(const Visit&, const Visit&) = default;
};

struct WalkCase {
  const char* name;
  gen::Shape shape;
  std::int32_t n;
  int removed_in_100;  // chance of a vertex being removed beforehand
  std::int32_t limit;  // the depth below which neither walk goes
};

void PrintTo(const WalkCase& c, std::ostream* os) {
  *os << c.name;
}

class WalkRunsTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkRunsTest, VisitsWhatTheNeighbourWalkVisits) {
  const WalkCase& c = GetParam();
  std::mt19937_64 rng(7);
  const gen::GenTree made = gen::make_tree(c.shape, c.n, -5, 9, rng);
  std::vector<std::array<std::int32_t, 3>> edges;
  for (const gen::GenEdge& e : made.edges)
    edges.push_back({e.u, e.v, static_cast<std::int32_t>(e.w)});
  const BuiltTree tree = test::tree_of(c.n, edges);
  load(tree, 0, 1);
  for (std::int32_t v = 1; v <= n; ++v) {
    del[v] = static_cast<std::uint8_t>(static_cast<int>(rng() % 100) < c.removed_in_100);
  }
  std::vector<WalkFrame> stack;
  std::size_t walks = 0;
  for (std::int32_t u = 1; u <= n; ++u) {
    if (del[u] != 0) continue;
    // Entered from each neighbour in turn, removed or not, as the team
    // enters the pieces it cut below a vertex it keeps.
    for (const Adjacency entered : g[u]) {
      const std::int32_t from = entered.neighbour;
      const std::int32_t w = entered.weight;
      const auto collect = [&](auto&& how) {
        std::vector<Visit> seen;
        how([&seen, limit = c.limit](std::int32_t v, std::int64_t sum, std::int32_t len) {
          seen.push_back({v, sum, len});
          return len < limit;
        });
        return seen;
      };
      const std::vector<Visit> by_neighbours =
          collect([&](auto&& enter) { walk_pre_order(stack, u, w, 1, from, enter); });
      std::vector<Visit> by_runs =
          collect([&](auto&& enter) { walk_runs(stack, u, w, 1, from, enter); });
      // Each vertex one edge further than one met before it, its neighbour.
      std::map<std::int32_t, std::int32_t> depth_of{{from, 0}};
      for (const Visit& visit : by_runs) {
        bool after_neighbour = false;
        for (const auto& [x, x_w] : g[visit.v]) {
          const auto it = depth_of.find(x);
          after_neighbour =
              after_neighbour || (it != depth_of.end() && it->second + 1 == visit.len);
        }
        EXPECT_TRUE(after_neighbour) << "vertex " << visit.v << " from " << from;
        depth_of.emplace(visit.v, visit.len);
      }
      std::vector<Visit> expected = by_neighbours;
      std::sort(expected.begin(), expected.end());
      std::sort(by_runs.begin(), by_runs.end());
      ASSERT_EQ(by_runs, expected) << "u " << u << " from " << from;
      ++walks;
    }
  }
  EXPECT_GT(walks, 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, WalkRunsTest,
    ::testing::Values(WalkCase{"random_whole", gen::Shape::random, 200, 0, 1000},
                      WalkCase{"random_holes", gen::Shape::random, 200, 15, 1000},
                      WalkCase{"random_holes_shallow", gen::Shape::random, 200, 10, 3},
                      WalkCase{"deep_holes", gen::Shape::deep, 300, 5, 1000},
                      WalkCase{"deep_holes_shallow", gen::Shape::deep, 300, 5, 4},
                      WalkCase{"path_holes", gen::Shape::path, 100, 5, 1000},
                      WalkCase{"caterpillar_holes", gen::Shape::caterpillar, 200, 8, 6},
                      WalkCase{"binary_holes", gen::Shape::binary, 127, 10, 1000},
                      WalkCase{"star", gen::Shape::star, 50, 0, 1000}),
    [](const ::testing::TestParamInfo<WalkCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace vorlin::internal

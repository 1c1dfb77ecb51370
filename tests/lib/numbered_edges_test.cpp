// Edges from memory, copied on the team or one after another: the same list,
// and the same first fault, whichever way they are taken. Only those that
// need no list are built where they lie, whichever way they are checked.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/memory_edges.hpp"
#include "lib/plain_columns.hpp"
#include "tuning_override.hpp"
#include "util/failure.hpp"

namespace vorlin::internal {
namespace {

struct EdgesCase {
  const char* name;
  std::vector<VertexId> u, v;
  std::vector<Weight> w;
  const char* fault;   // nullptr for none
  bool plain = false;  // built where they lie (plain_columns)
};

void PrintTo(const EdgesCase& c, std::ostream* os) {
  *os << c.name;
}

template <class T>
Column<T> column(const std::vector<T>& values) {
  return {reinterpret_cast<const char*>(values.data()), sizeof(T)};
}

std::string list_or_fault(const EdgesCase& c, int threads) {
  try {
    const EdgeList list =
        numbered_edges(column(c.u), column(c.v), column(c.w), c.u.size(), threads);
    std::string text = list.ids_are_indices ? "indices" : "numbered";
    LineSteps::Cursor lines(list.lines);
    for (const Edge& e : list.edges) {
      text += ' ';
      text += std::to_string(list.input_id(e.u));
      text += '-';
      text += std::to_string(list.input_id(e.v));
      text += ':';
      text += std::to_string(e.w);
      text += '@';
      text += std::to_string(lines.next());
    }
    return text;
  } catch (const Failure& failure) {
    return failure.what();
  }
}

class NumberedEdgesTest : public testing::TestWithParam<EdgesCase> {};

TEST_P(NumberedEdgesTest, TeamAndTurnAgree) {
  const EdgesCase& c = GetParam();
  const std::string in_turn = list_or_fault(c, 1);
  if (c.fault != nullptr) {
    EXPECT_EQ(in_turn, c.fault);
  }
  // Every array large enough for the team.
  const test::TuningOverride on_team([](Tuning& t) { t.parallel_scan_vertices = 1; });
  for (const int threads : {2, 4, 8}) {
    EXPECT_EQ(list_or_fault(c, threads), in_turn) << threads;
  }
}

TEST_P(NumberedEdgesTest, PlainOnlyWhereNoListIsNeeded) {
  const EdgesCase& c = GetParam();
  const EdgeColumns edges{column(c.u), column(c.v), column(c.w), c.u.size()};
  EXPECT_EQ(plain_columns(edges, 1), c.plain);
  const test::TuningOverride on_team([](Tuning& t) { t.parallel_scan_vertices = 1; });
  for (const int threads : {2, 3, 8}) EXPECT_EQ(plain_columns(edges, threads), c.plain) << threads;
}

constexpr std::int64_t kWide = std::int64_t{1} << 40;
constexpr std::int64_t kMost32 = INT32_MAX;
constexpr std::int64_t kLeast32 = INT32_MIN;

INSTANTIATE_TEST_SUITE_P(
    Edges, NumberedEdgesTest,
    testing::Values(
        EdgesCase{"ids_as_indices", {1, 2, 3, 2}, {2, 3, 4, 5}, {5, -1, kWide, 0}, nullptr},
        EdgesCase{"ids_past_n", {1, 70, 9}, {70, 9, 1000}, {1, 2, 3}, nullptr},
        // Ids 1 to n in any order, vertex 1 anywhere, weights at 32 bits' ends.
        EdgesCase{"plain", {4, 2, 5, 3}, {2, 1, 2, 1}, {kMost32, kLeast32, 0, -1}, nullptr, true},
        // An edge twice is the walk's to find: still plain.
        EdgesCase{"edge_twice", {1, 2, 1}, {2, 1, 3}, {1, 1, 1}, nullptr, true},
        EdgesCase{"weight_below_32_bits", {1, 2}, {2, 3}, {kLeast32 - 1, 1}, nullptr},
        EdgesCase{"id_past_n_late", {1, 2, 3}, {2, 3, 5}, {1, 1, 1}, nullptr},
        EdgesCase{"none", {}, {}, {}, "edges: expected at least one edge, found none"},
        EdgesCase{"id_below_one_late",
                  {1, 2, 3, 4},
                  {2, 3, 0, 5},
                  {1, 1, 1, 1},
                  "edges:2: expected a vertex id of at least 1, found \"0\""},
        EdgesCase{"negative_id_first",
                  {-4, 2},
                  {2, 3},
                  {1, 1},
                  "edges:0: expected a vertex id of at least 1, found \"-4\""},
        EdgesCase{
            "loop", {1, 2, 3}, {2, 3, 3}, {1, 1, 1}, "edges:2: edge 3-3 joins a vertex to itself"},
        EdgesCase{"loop_before_bad_id",
                  {1, 2, 2},
                  {2, 2, 0},
                  {1, 1, 1},
                  "edges:1: edge 2-2 joins a vertex to itself"}),
    [](const testing::TestParamInfo<EdgesCase>& edges) { return std::string(edges.param.name); });

}  // namespace
}  // namespace vorlin::internal

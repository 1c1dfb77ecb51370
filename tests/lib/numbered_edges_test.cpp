// Edges from memory, copied on the team or one after another: the same list,
// and the same first fault, whichever way they are taken.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/memory_edges.hpp"
#include "tuning_override.hpp"
#include "util/failure.hpp"

namespace vorlin::internal {
namespace {

struct EdgesCase {
  const char* name;
  std::vector<VertexId> u, v;
  std::vector<Weight> w;
  const char* fault;  // nullptr for none
};

void PrintTo(const EdgesCase& c, std::ostream* os) { *os << c.name; }

std::string list_or_fault(const EdgesCase& c, int threads) {
  const auto column = [](const auto& values) {
    return detail::Column<typename std::decay_t<decltype(values)>::value_type>{
        reinterpret_cast<const char*>(values.data()), sizeof(values[0])};
  };
  try {
    const EdgeList list = numbered_edges(column(c.u), column(c.v), column(c.w), c.u.size(), threads);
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

constexpr std::int64_t kWide = std::int64_t{1} << 40;

INSTANTIATE_TEST_SUITE_P(
    Edges, NumberedEdgesTest,
    testing::Values(
        EdgesCase{"ids_as_indices", {1, 2, 3, 2}, {2, 3, 4, 5}, {5, -1, kWide, 0}, nullptr},
        EdgesCase{"ids_past_n", {1, 70, 9}, {70, 9, 1000}, {1, 2, 3}, nullptr},
        EdgesCase{"id_below_one_late", {1, 2, 3, 4}, {2, 3, 0, 5}, {1, 1, 1, 1},
                  "edges:2: expected a vertex id of at least 1, found \"0\""},
        EdgesCase{"negative_id_first", {-4, 2}, {2, 3}, {1, 1},
                  "edges:0: expected a vertex id of at least 1, found \"-4\""},
        EdgesCase{"loop", {1, 2, 3}, {2, 3, 3}, {1, 1, 1},
                  "edges:2: edge 3-3 joins a vertex to itself"},
        EdgesCase{"loop_before_bad_id", {1, 2, 2}, {2, 2, 0}, {1, 1, 1},
                  "edges:1: edge 2-2 joins a vertex to itself"}),
    [](const testing::TestParamInfo<EdgesCase>& edges) { return std::string(edges.param.name); });

}  // namespace
}  // namespace vorlin::internal

// The built program run in a scratch directory: vorlin.out byte for byte,
// the timing line and the exit status.
#include <gtest/gtest.h>

#include <string>

#include "fixtures.hpp"

namespace vorlin::internal {
namespace {

struct EndToEndCase {
  const char* name;
  const char* input;
  const char* output;
  bool timing_line;  // a search ran
};

void PrintTo(const EndToEndCase& c, std::ostream* os) {
  *os << c.name;
}

class EndToEndTest : public ::testing::TestWithParam<EndToEndCase> {};

TEST_P(EndToEndTest, WritesTheAnswerAndTheTimingLine) {
  const EndToEndCase& c = GetParam();
  test::ScratchDir dir;
  test::write_file(dir / "vorlin.in", c.input);
  const test::Run run = test::run_vorlin(dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(test::read_file(dir / "vorlin.out"), c.output);
  // Runs this small take well under a second of processor time.
  EXPECT_EQ(run.err, c.timing_line ? "0\n" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, EndToEndTest,
    ::testing::Values(EndToEndCase{"single_vertex", "1 5 3\n", "0 0", true},
                      EndToEndCase{"smaller_id_first", "2 7 1\n2 1 7\n", "1 2", true},
                      EndToEndCase{"nothing_qualifies", "3 100 1\n1 2 1\n2 3 1\n", "0 0", true},
                      EndToEndCase{"no_edges_asked_no_sum", "3 0 0\n1 2 1\n2 3 1\n", "1 1", false},
                      EndToEndCase{"no_edges_asked_a_sum", "3 4 0\n1 2 1\n2 3 1\n", "0 0", false},
                      EndToEndCase{"wrapping_sum_is_not_a_match",
                                   "3 -2 2\n1 2 2147483647\n2 3 2147483647\n", "0 0", true},
                      EndToEndCase{"sparse_large_ids", "3 5 2\n2000000000 1 2\n1 2147483647 3\n",
                                   "2000000000 2147483647", true},
                      EndToEndCase{"any_white_space", "3\t3\r\n2\n1\v2 1\f2 3\r\n2\n", "1 3", true},
                      EndToEndCase{"content_after_the_last_edge_is_not_read",
                                   "2 7 1\n1 2 7\nnot read 3x\n", "1 2", true}),
    [](const auto& param) { return param.param.name; });

TEST(EndToEnd, BundledExample) {
  test::ScratchDir dir;
  test::write_file(dir / "vorlin.in", test::read_file(std::string(VORLIN_EXAMPLES) + "/small.in"));
  const test::Run run = test::run_vorlin(dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(test::read_file(dir / "vorlin.out"),
            test::read_file(std::string(VORLIN_EXAMPLES) + "/small.out"));
}

// The answer replaces whatever an earlier run or anything else left in
// vorlin.out, longer or shorter than it.
TEST(EndToEnd, ReplacesWhatVorlinOutHeld) {
  for (const char* previous : {"", "9", "1 2", "2147483647 2147483646\nand more lines\n"}) {
    test::ScratchDir dir;
    test::write_file(dir / "vorlin.in", "2 7 1\n1 2 7\n");
    test::write_file(dir / "vorlin.out", previous);
    const test::Run run = test::run_vorlin(dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::read_file(dir / "vorlin.out"), "1 2") << "over \"" << previous << '"';
  }
}

// Walks as deep as the tree is tall must not depend on the process stack.
TEST(EndToEnd, MillionVertexPathUnderDefaultStack) {
  test::ScratchDir dir;
  test::write_file(dir / "vorlin.in", test::million_vertex_chain());
  const test::Run run = test::run_vorlin(dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(test::read_file(dir / "vorlin.out"), "1 1000000");
}

}  // namespace
}  // namespace vorlin::internal

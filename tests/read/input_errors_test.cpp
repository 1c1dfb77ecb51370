// Faulty input and unwritable output: one line on standard error, exit
// status 1, and a vorlin.out that is left exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures.hpp"
#include "read/token_scanner.hpp"

namespace vorlin::internal {
namespace {

namespace fs = std::filesystem;

// What lies at vorlin.in and vorlin.out before the program runs. The first three values bear on
// the input, and for these the test puts an earlier answer in vorlin.out. The last two make the
// output unusable and need a valid input, so that the run gets as far as writing.
enum class Setup {
  input_file,        // vorlin.in holds `input`
  no_input,          // there is no vorlin.in
  input_is_dir,      // vorlin.in is a directory
  output_is_dir,     // vorlin.out is a directory
  output_disk_full,  // vorlin.out leads to /dev/full
};

// One faulty run and the exact report it must give. Cases that name no setup get input_file, so
// only faults outside the text of vorlin.in have to spell one out; for no_input and input_is_dir
// the input text is not used.
struct ErrorCase {
  const char* name;
  std::string input;
  std::string message;  // standard error without "vorlin: " and the line break
  Setup setup = Setup::input_file;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name where it
// would otherwise dump the parameter, which for huge_token holds megabytes of digits.
void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class InputErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Lays out the scratch directory as the setup asks, runs the program once there, then checks
// status, standard error and the old answer. The directory is new for each case, so nothing
// written by one can reach another.
TEST_P(InputErrorTest, ReportsAndLeavesTheOutputAlone) {
  const ErrorCase& c = GetParam();
  test::ScratchDir dir;
  const fs::path in = dir / "vorlin.in";
  const fs::path out = dir / "vorlin.out";
  // The two setups in which vorlin.out itself is the fault. They differ from the rest in two ways
  // below: no earlier answer is put there, and none is looked for after the run.
  const bool output_fault = c.setup == Setup::output_is_dir || c.setup == Setup::output_disk_full;
  if (c.setup == Setup::input_is_dir) fs::create_directory(in);
  // no_input and input_is_dir must not get here: the first needs the name to stay free, and in the
  // second it is taken by the directory just made.
  if (c.setup == Setup::input_file || output_fault) test::write_file(in, c.input);
  if (c.setup == Setup::output_is_dir) fs::create_directory(out);
  // On Linux /dev/full can be opened for writing, but each write to it fails with ENOSPC. The
  // fault thus shows up at the write and not at the opening, unlike that of a directory.
  if (c.setup == Setup::output_disk_full) fs::create_symlink("/dev/full", out);
  // Must not run for the output faults: a directory cannot be written as a file, and through the
  // link the text would go to /dev/full.
  if (!output_fault) test::write_file(out, "previous answer\n");

  const test::Run run = test::run_vorlin(dir);
  EXPECT_EQ(run.status, 1);
  // The whole of standard error is compared, so a second line, a missing line break or any extra
  // notice fails the case too.
  EXPECT_EQ(run.err, "vorlin: " + c.message + "\n");
  // With an output fault there is no regular file whose text could be compared.
  if (!output_fault) {
    EXPECT_EQ(test::read_file(out), "previous answer\n");
  }
}

// 3 * 1048576 zeros and a 1, or 3,145,729 digits. Its value is only 1, well within range, so the
// case that uses it can fail for the token's length alone and not for its size as a number.
const std::string kTooLong = std::string(3 * TokenScanner::kMaxToken, '0') + "1";

INSTANTIATE_TEST_SUITE_P(
    Faults, InputErrorTest,
    ::testing::Values(
        ErrorCase{"missing_input", "", "vorlin.in: No such file or directory", Setup::no_input},
        ErrorCase{"unreadable_input", "", "vorlin.in: Is a directory", Setup::input_is_dir},
        ErrorCase{"empty_file", "", "vorlin.in:1: expected the vertex count, found end of file"},
        ErrorCase{"blank_file", " \r\n\t\n",
                  "vorlin.in:1: expected the vertex count, found end of file"},
        ErrorCase{"short_header", "3 5\n",
                  "vorlin.in:1: expected the required edge count, found end of file"},
        ErrorCase{"word_for_count", "x 1 1\n",
                  "vorlin.in:1: expected the vertex count, found \"x\""},
        ErrorCase{"number_glued_to_text", "3x 1 1\n",
                  "vorlin.in:1: expected the vertex count, found \"3x\""},
        ErrorCase{"bad_vertex_id", "3 1 2\n1 2 5\n2 y 1\n",
                  "vorlin.in:3: expected a vertex id, found \"y\""},
        ErrorCase{"fraction_for_weight", "2 1 1\n1 2 1.5\n",
                  "vorlin.in:2: expected an edge weight, found \"1.5\""},
        ErrorCase{"sign_alone", "2 1 1\n1 2 -\n",
                  "vorlin.in:2: expected an edge weight, found \"-\""},
        ErrorCase{"two_signs", "2 1 1\n1 2 +-3\n",
                  "vorlin.in:2: expected an edge weight, found \"+-3\""},
        ErrorCase{"control_bytes_are_escaped", "2 1 1\n1 \x1b[31m\"\\ 1\n",
                  "vorlin.in:2: expected a vertex id, found \"\\x1b[31m\\\"\\\\\""},
        ErrorCase{"count_out_of_range", "2147483648 1 1\n",
                  "vorlin.in:1: expected the vertex count from -2147483648 to 2147483647, found "
                  "\"2147483648\""},
        ErrorCase{"sum_out_of_range", "2 -9223372036854775809 1\n",
                  "vorlin.in:1: expected the required weight sum from -9223372036854775808 to "
                  "9223372036854775807, found \"-9223372036854775809\""},
        ErrorCase{"id_out_of_range", "2 1 1\n\n1 99999999999 1\n",
                  "vorlin.in:3: expected a vertex id from -2147483648 to 2147483647, found "
                  "\"99999999999\""},
        ErrorCase{"weight_out_of_range", "2 1 1\n1 2 9223372036854775808\n",
                  "vorlin.in:2: expected an edge weight from -9223372036854775808 to "
                  "9223372036854775807, found \"9223372036854775808\""},
        ErrorCase{"weight_far_out_of_range", "2 1 1\n1 2 -99999999999999999999999\n",
                  "vorlin.in:2: expected an edge weight from -9223372036854775808 to "
                  "9223372036854775807, found \"-99999999999999999999999\""},
        ErrorCase{"huge_token", "1 1 " + kTooLong + "\n",
                  "vorlin.in:1: expected the required edge count, found a token of more than "
                  "1048576 bytes starting \"0000000000000000000000000000000000000000...\""},
        ErrorCase{"no_vertices", "0 1 1\n",
                  "vorlin.in:1: expected a vertex count of at least 1, found \"0\""},
        ErrorCase{"negative_vertex_count", "-5 1 1\n",
                  "vorlin.in:1: expected a vertex count of at least 1, found \"-5\""},
        ErrorCase{"too_few_edges", "4 1 1\n1 2 1\n2 3 1\n",
                  "vorlin.in:3: expected 3 edges, found 2"},
        ErrorCase{"edge_cut_short", "3 1 1\n1 2 1\n2 3", "vorlin.in:3: expected 2 edges, found 1"},
        ErrorCase{"huge_promised_count", "2000000000 1 1\n1 2 3\n2 3 4\n",
                  "vorlin.in:3: expected 1999999999 edges, found 2"},
        ErrorCase{"vertex_zero", "2 1 1\n0 1 1\n",
                  "vorlin.in:2: expected a vertex id of at least 1, found \"0\""},
        ErrorCase{"negative_vertex", "2 1 1\n1 -3 1\n",
                  "vorlin.in:2: expected a vertex id of at least 1, found \"-3\""},
        ErrorCase{"self_loop", "2 1 1\n1 1 1\n", "vorlin.in:2: edge 1-1 joins a vertex to itself"},
        ErrorCase{"edge_twice", "3 1 1\n1 2 1\n2 1 1\n", "vorlin.in:3: edge 2-1 is given twice"},
        ErrorCase{"cycle", "4 1 1\n1 2 1\n2 3 1\n3 1 1\n", "vorlin.in:4: edge 3-1 closes a cycle"},
        // As many vertices as the header gives, so only the walk over the
        // tree finds that part of it is cut off.
        ErrorCase{"cycle_apart_from_vertex_1", "5 1 1\n1 2 1\n3 4 1\n4 5 1\n5 3 1\n",
                  "vorlin.in:5: edge 5-3 closes a cycle"},
        ErrorCase{"edge_twice_apart_from_vertex_1", "5 1 1\n1 2 1\n3 4 1\n4 5 1\n4 3 1\n",
                  "vorlin.in:5: edge 4-3 is given twice"},
        ErrorCase{"cycle_line_after_blank_lines", "4 1 1\n1 2 1\n\n\n2 3 1\n3\n1 1\n",
                  "vorlin.in:6: edge 3-1 closes a cycle"},
        ErrorCase{"forest", "4 1 1\n1 2 1\n3 4 1\n5 6 1\n",
                  "vorlin.in:4: the edges name more than the 4 vertices the header gives, so they "
                  "cannot form one tree"},
        // Too many vertices stops the reading: a cycle before it is the
        // fault named, one after it is never read.
        ErrorCase{"edge_twice_before_too_many_vertices", "5 1 1\n1 2 1\n2 1 1\n3 4 1\n5 6 1\n",
                  "vorlin.in:3: edge 2-1 is given twice"},
        ErrorCase{"cycle_after_too_many_vertices", "5 1 1\n1 2 1\n3 4 1\n5 6 1\n6 5 1\n",
                  "vorlin.in:4: the edges name more than the 5 vertices the header gives, so they "
                  "cannot form one tree"},
        // Ids within 1..n, then one past n: the fault lies in the edges
        // before the id that changed how vertices are numbered.
        ErrorCase{"edge_twice_before_an_id_past_n", "4 1 1\n1 2 1\n2 1 1\n1 9 1\n",
                  "vorlin.in:3: edge 2-1 is given twice"},
        ErrorCase{"ids_within_n_without_vertex_1", "3 1 1\n2 3 1\n3 2 1\n",
                  "vorlin.in:3: edge 3-2 is given twice"},
        ErrorCase{"tree_without_vertex_1", "3 1 1\n2 3 1\n3 4 1\n",
                  "vorlin.in:3: the edges do not touch vertex 1, where the search starts"},
        ErrorCase{"output_is_a_directory", "2 7 1\n1 2 7\n", "vorlin.out: Is a directory",
                  Setup::output_is_dir},
        ErrorCase{"output_disk_full", "2 7 1\n1 2 7\n", "vorlin.out: No space left on device",
                  Setup::output_disk_full}),
    [](const auto& param) { return param.param.name; });

// The cases above start with something at vorlin.out. Here nothing is there, so a program that
// opened its output before it had checked the input would leave an empty file behind and fail.
TEST(InputErrors, NoOutputFileIsCreated) {
  test::ScratchDir dir;
  // Three vertices need two edges and only one is given, a fault that shows only once the input
  // has been read to its end.
  test::write_file(dir / "vorlin.in", "3 1 1\n1 2 1\n");
  EXPECT_EQ(test::run_vorlin(dir).status, 1);
  EXPECT_FALSE(fs::exists(dir / "vorlin.out"));
}

}  // namespace
}  // namespace vorlin::internal

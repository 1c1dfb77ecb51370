// Input that once made the program crash, wait, read forever or take memory
// it had not read: each must now be answered, or refused, at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "fixtures.hpp"
#include "tree/line_steps.hpp"

namespace vorlin::internal {
namespace {

namespace fs = std::filesystem;

// Runs the program on vorlin.in, a named pipe whose writer sends `text` and
// keeps it open until the program has ended. Should the program wait for
// more, the test hangs until ctest's timeout.
test::Run run_on_open_pipe(const test::ScratchDir& dir, const std::string& text) {
  const fs::path in = dir / "vorlin.in";
  EXPECT_EQ(::mkfifo(in.c_str(), 0600), 0);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    const int fd = ::open(in.c_str(), O_WRONLY);  // waits for the program to open it
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    while (!done) std::this_thread::yield();
    ::close(fd);
  });
  const test::Run run = test::run_vorlin(dir);
  done = true;
  writer.join();
  return run;
}

// A pipe whose writer has sent the whole tree but keeps it open: the answer
// must not wait for the writer to close.
TEST(HostileInput, PipeIsAnsweredOnceTheLastEdgeIsIn) {
  test::ScratchDir dir;
  const test::Run run = run_on_open_pipe(dir, "3 3 2\n1 2 1\n2 3 2\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(test::read_file(dir / "vorlin.out"), "1 3");
}

// Compressed data is told by its magic alone, without waiting for more;
// a tree's first byte rules every magic out at once (the test above).
TEST(HostileInput, CompressedPipeIsRefusedOnceItsMagicIsIn) {
  test::ScratchDir dir;
  const test::Run run = run_on_open_pipe(dir, "\x1f\x8b");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "vorlin: vorlin.in: compressed data (gzip); decompress it first: gzip -dc vorlin.in | "
            "vorlin -\n");
}

struct RefusedCase {
  const char* name;
  void (*make)(const fs::path& in);
  const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class RefusedAtOnceTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedAtOnceTest, ReportsTheRealFault) {
  test::ScratchDir dir;
  GetParam().make(dir / "vorlin.in");
  const test::Run run = test::run_vorlin(dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, std::string("vorlin: ") + GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedAtOnceTest,
    ::testing::Values(
        // One endless token: refused at the limit, not read to its end.
        RefusedCase{"endless_token",
                    [](const fs::path& in) { fs::create_symlink("/dev/zero", in); },
                    "vorlin.in:1: expected the vertex count, found a token of more than 1048576 "
                    "bytes starting \"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
                    "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
                    "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00...\""},
        // 16 GiB that promise 2^31 - 1 vertices; the second line is the
        // fault, and nothing is sized by the size or the promise.
        RefusedCase{"sparse_file_promising_the_most_vertices",
                    [](const fs::path& in) {
                      test::write_file(in, "2147483647 1 1\n1 x 3\n");
                      fs::resize_file(in, std::uintmax_t{16} << 30);
                    },
                    "vorlin.in:2: expected a vertex id, found \"x\""}),
    [](const auto& param) { return param.param.name; });

// Lines are exact however far apart the edges lie: steps of 2^32 lines and
// more are kept whole.
TEST(HostileInput, LineStepsPastTwoToTheThirtyTwo) {
  const std::vector<long>& lines = test::kFarApartLines;
  LineSteps steps;
  for (const long line : lines) steps.add(line);
  LineSteps::Cursor cursor(steps);
  for (const long line : lines) EXPECT_EQ(cursor.next(), line);
}

}  // namespace
}  // namespace vorlin::internal

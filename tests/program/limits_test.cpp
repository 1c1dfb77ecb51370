// The built program under limits on its address space and on its user's
// threads: it runs on the threads it can have, down to one, or says
// "vorlin: out of memory", and never ends inside the OpenMP runtime with a
// message of the runtime's own; and a sparse file that claims a huge tree
// gets its real fault named on threads as on one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "tree_gen.hpp"

namespace vorlin::internal {
namespace {

constexpr bool kSanitized = test::kUnderSanitizer;

// A random tree of 400,000 vertices (about 8 MB of text): read, renumbered
// and searched on threads.
std::string threaded_tree() {
  std::mt19937_64 rng(5);
  const gen::GenTree tree = gen::make_tree(gen::Shape::random, 400'000, 0, 100, rng);
  const std::optional<gen::Query> query = gen::planted_query(tree, rng);
  return gen::render(tree, query.value_or(gen::Query{50, 3}));
}

struct LimitCase {
  const char* name;
  test::RunLimits limits;
  const char* threads;
  bool answered;  // else "vorlin: out of memory"
};

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// 15 threads of the system's 8 MiB stacks took 120 MB of address space, and
// libgomp ended the run when it could not have them; 1,024 threads of the
// program's 256 KiB do not fit in 200 MB. The tree needs about 40 MB. The
// sanitizers' runtimes reserve terabytes of address space, so that only the
// limits on threads apply to their builds, and there without the leak
// check, whose tracer is a thread of its own.
const LimitCase kLimitCases[] = {
    {"room_for_the_tree_on_15_threads", {200 * kMiB, {}}, "15", true},
    {"room_for_the_tree_on_1024_threads", {200 * kMiB, {}}, "1024", true},
    {"little_room_on_1024_threads", {100 * kMiB, {}}, "1024", true},
    {"no_room_for_the_tree", {12 * kMiB, {}}, "15", false},
    {"three_threads_for_the_user", {{}, 3}, "15", true},
    {"one_thread_for_the_user", {{}, 1}, "8", true},
};

TEST(Limits, RunsOnTheThreadsItCanHaveOrIsOutOfMemory) {
  if (test::kUnderThreadSanitizer)
    GTEST_SKIP() << "the thread sanitizer's runtime needs threads of its own";
  if (kSanitized) ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  const test::ScratchDir dir;
  test::write_file(dir / "vorlin.in", threaded_tree());
  const test::Run free_run = test::run_vorlin(dir, {"-q", "-j", "15", "vorlin.in", "-"});
  ASSERT_EQ(free_run.status, 0) << free_run.err;
  for (const LimitCase& c : kLimitCases) {
    SCOPED_TRACE(c.name);
    if (kSanitized && c.limits.address_space) continue;
    const test::Run ran =
        test::run_vorlin(dir, {"-q", "-j", c.threads, "vorlin.in", "-"}, std::nullopt, c.limits);
    if (ran.status == 126) GTEST_SKIP() << "cannot set the limits or change the user";
    if (c.answered) {
      EXPECT_EQ(ran.status, 0) << ran.err;
      EXPECT_EQ(ran.out, free_run.out);
      EXPECT_EQ(ran.err, "");
    } else {
      EXPECT_EQ(ran.status, 1);
      EXPECT_EQ(ran.err, "vorlin: out of memory\n");
    }
  }
}

// 4,000,000 good edges (80 MB), then a hole of NUL bytes to 16 GiB, under a
// header that claims 2^31 - 1 vertices: room for the edges the file's size
// promises cannot be had under the limit, and the threaded reader must go on
// with what the edges read need, so that the fault is named as on one
// thread. (Reserving 256 times the first window's edges, 200 MB on 15
// threads, ran out of memory here.)
TEST(Limits, SparseFileGetsItsRealFaultOnThreadsUnderAnAddressLimit) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' runtimes reserve terabytes of address space";
  const test::ScratchDir dir;
  {
    std::mt19937_64 rng(9);
    gen::GenTree tree = gen::make_tree(gen::Shape::random, 4'000'001, 0, 100, rng);
    tree.n = 2147483647;
    std::FILE* out = std::fopen((dir / "vorlin.in").c_str(), "w");
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(gen::write_input(tree, {5, 3}, out));
    ASSERT_EQ(std::fclose(out), 0);
  }
  std::filesystem::resize_file(dir / "vorlin.in", std::uintmax_t{16} << 30);
  const test::RunLimits limits{200 * kMiB, {}};
  const test::Run one =
      test::run_vorlin(dir, {"-q", "-j", "1", "vorlin.in", "-"}, std::nullopt, limits);
  if (one.status == 126) GTEST_SKIP() << "cannot set the limit";
  ASSERT_EQ(one.status, 1);
  ASSERT_EQ(one.err.rfind("vorlin: vorlin.in:4000002: expected a vertex id, found a token of", 0),
            0u)
      << one.err;
  for (const char* threads : {"2", "15"}) {
    SCOPED_TRACE(threads);
    const test::Run many =
        test::run_vorlin(dir, {"-q", "-j", threads, "vorlin.in", "-"}, std::nullopt, limits);
    EXPECT_EQ(many.status, 1);
    EXPECT_EQ(many.err, one.err);
  }
}

}  // namespace
}  // namespace vorlin::internal

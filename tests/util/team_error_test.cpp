#include "util/team_error.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>

namespace vorlin::internal {
namespace {

// An allocation that fails on one thread of a team comes out on the calling
// thread, after every iteration has run, instead of ending the process; the
// first kept wins, and once thrown it is forgotten.
TEST(TeamError, WhatOneThreadThrowsIsThrownOnTheCaller) {
  for (const int threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    TeamError errors;
    std::atomic<int> ran{0};
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
    for (int i = 0; i < 64; ++i) {
      errors.run([&] {
        ran.fetch_add(1);
        if (i % 16 == 5) throw std::bad_alloc();
      });
    }
    EXPECT_EQ(ran.load(), 64);
    EXPECT_THROW(errors.rethrow(), std::bad_alloc);
    EXPECT_NO_THROW(errors.rethrow());
  }
}

TEST(TeamError, NothingThrownIsNothingToThrow) {
  TeamError errors;
  errors.run([] {});
  EXPECT_NO_THROW(errors.rethrow());
  errors.run([] { throw std::runtime_error("first"); });
  errors.run([] { throw std::bad_alloc(); });
  EXPECT_THROW(errors.rethrow(), std::runtime_error);
}

}  // namespace
}  // namespace vorlin::internal

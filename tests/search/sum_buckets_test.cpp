// The buckets a team's many questions share: each question's units hold
// every bucket once, and a record with any partner it may have, for sums
// of every sign and width the search keeps.
#include "search/sum_buckets.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "width_suite.hpp"

namespace vorlin::internal {
namespace {

// Sums near the bounds the search keeps them in, as well as small ones.
PathSum draw_sum(std::mt19937_64& rng) {
  switch (rng() % 3) {
    case 0:
      return static_cast<PathSum>(static_cast<std::int64_t>(rng() % 2001) - 1000);
    case 1:
      return kMostPathSum - static_cast<PathSum>(rng() % 1000);
    default:
      return -kMostPathSum + static_cast<PathSum>(rng() % 1000);
  }
}

// For every count of buckets asked for: the prime chosen, each question's
// units covering each bucket exactly once, and a record's bucket in one
// unit with its partner's.
TEST(VORLIN_WIDTH_SUITE(SumBuckets), PairEveryRecordWithItsPartnersOnce) {
  std::mt19937_64 rng(11);
  const struct {
    std::size_t fewest, modulus;
  } cases[] = {{0, 3}, {3, 3}, {8, 11}, {64, 67}, {120, 127}, {512, 521}};
  for (const auto& [fewest, modulus] : cases) {
    SCOPED_TRACE(testing::Message() << fewest << " buckets asked for");
    const SumBuckets buckets(fewest);
    ASSERT_EQ(buckets.count(), modulus);
    for (int round = 0; round < 200; ++round) {
      // NS within the 64 bits a question has; NL from 1 on.
      const Question q{static_cast<std::int64_t>(rng() >> 2) * (round % 2 == 0 ? 1 : -1),
                       1 + static_cast<EdgeCount>(rng() % 5000)};
      std::vector<int> unit_of(modulus, -1);
      for (std::size_t u = 0; u < buckets.units(); ++u) {
        const auto [b, partner] = buckets.unit(q, u);
        ASSERT_EQ(b == partner, u == 0);
        EXPECT_EQ(unit_of[b], -1) << "bucket " << b << " in two units";
        unit_of[b] = static_cast<int>(u);
        unit_of[partner] = static_cast<int>(u);
      }
      for (std::size_t b = 0; b < modulus; ++b) EXPECT_NE(unit_of[b], -1) << "bucket " << b;
      const EdgeCount len = 1 + static_cast<EdgeCount>(rng() % static_cast<std::uint64_t>(q.NL));
      const path_rec r{draw_sum(rng), len, 1};
      const path_rec partner{PathSum{q.NS} - r.sum, q.NL - len, 2};
      EXPECT_EQ(unit_of[buckets.of(r)], unit_of[buckets.of(partner)])
          << "sum " << static_cast<std::int64_t>(r.sum) << ", len " << len << ", question " << q.NS
          << " " << q.NL;
    }
  }
}

}  // namespace
}  // namespace vorlin::internal

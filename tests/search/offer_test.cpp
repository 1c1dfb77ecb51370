#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "search/state.hpp"

namespace vorlin::internal {
namespace {

using Pair = std::pair<std::int32_t, std::int32_t>;

struct OfferCase {
  const char* name;
  std::vector<Pair> offers;  // in order, as (u, x)
  Pair expected;
};

void PrintTo(const OfferCase& c, std::ostream* os) {
  *os << c.name;
}

class OfferTest : public ::testing::TestWithParam<OfferCase> {};

TEST_P(OfferTest, KeepsTheSmallestPairSmallerIdFirst) {
  ans = {0, 0};
  for (const auto& [u, x] : GetParam().offers) offer(u, x);
  // A copy: gcc 12's undefined-behaviour sanitizer takes a reference to a
  // thread_local pair bound here for a null one.
  const Pair found = ans;
  EXPECT_EQ(found, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, OfferTest,
    ::testing::Values(OfferCase{"first_offer_is_ordered", {{5, 3}}, {3, 5}},
                      OfferCase{"smaller_second_wins", {{3, 7}, {6, 3}}, {3, 6}},
                      OfferCase{"smaller_first_wins", {{3, 7}, {6, 3}, {2, 9}}, {2, 9}},
                      OfferCase{"larger_is_ignored", {{2, 9}, {3, 4}}, {2, 9}},
                      OfferCase{"equal_leaves_it", {{4, 8}, {8, 4}}, {4, 8}},
                      OfferCase{"large_ids_compare_signed",
                                {{2147483647, 2147483646}, {1, 2147483647}},
                                {1, 2147483647}}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace vorlin::internal

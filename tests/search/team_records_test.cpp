#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "search/record_codes.hpp"

namespace vorlin::internal {
namespace {

constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

struct PackCase {
  const char* name;
  KeyBox box;  // max_len is not read: `limit` bounds the edges
  std::int32_t limit;
  bool fits;
};

void PrintTo(const PackCase& c, std::ostream* os) {
  *os << c.name;
}

class PackedRecordsTest : public ::testing::TestWithParam<PackCase> {};

// Records at the box's corners, and between, come back as they went in;
// a box whose keys need more than 32 bits is refused, never cut short.
TEST_P(PackedRecordsTest, KeepsEveryRecordOfItsBoxOrRefusesIt) {
  const PackCase& c = GetParam();
  const std::optional<PackedRecords> code = PackedRecords::fitting(c.box, c.limit);
  ASSERT_EQ(code.has_value(), c.fits);
  if (!code) return;
  const std::int64_t middle = c.box.sum_lo + (c.box.sum_hi - c.box.sum_lo) / 2;
  for (const std::int64_t sum : {c.box.sum_lo, middle, c.box.sum_hi}) {
    for (const std::int32_t len : {1, (c.limit + 1) / 2, c.limit}) {
      const path_rec r{sum, len, 7 + len};
      const path_rec back = code->decode(code->encode(r));
      EXPECT_EQ(back.sum, r.sum) << "sum " << sum << ", len " << len;
      EXPECT_EQ(back.len, r.len) << "sum " << sum << ", len " << len;
      EXPECT_EQ(back.vertex, r.vertex);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, PackedRecordsTest,
    ::testing::Values(
        PackCase{"small_weights", {0, 3400, 34}, 34, true},
        PackCase{"one_edge", {-5, 5, 1}, 1, true},
        PackCase{"two_edges_one_bit", {0, 100, 2}, 2, true},
        PackCase{"a_power_of_two_of_edges", {0, 100, 4}, 4, true},
        PackCase{"one_past_a_power_of_two", {0, 100, 5}, 5, true},
        PackCase{"negative_sums", {-1000, -10, 7}, 7, true},
        // 33 edges take 6 bits, which leaves 26 for the sums.
        PackCase{"sums_fill_their_bits", {-9, -9 + (std::int64_t{1} << 26) - 1, 33}, 33, true},
        PackCase{"sums_one_past_their_bits", {-9, -9 + (std::int64_t{1} << 26), 33}, 33, false},
        PackCase{"one_edge_takes_no_bits", {0, (std::int64_t{1} << 32) - 1, 1}, 1, true},
        PackCase{"weights_near_the_32_bit_limits", {-kMax32 * 3, kMax32 * 3, 3}, 3, false},
        PackCase{"empty_box", {5, 4, 3}, 3, false}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace vorlin::internal

// The slots of 64-bit weights that keep a key as its place in the box of
// keys (search/path_table.hpp), compiled in those two widths alone: the
// narrow width keeps whole keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "search/path_table.hpp"
#include "search/probes_ahead.hpp"
#include "width_suite.hpp"

namespace vorlin::internal {
namespace {

// A box whose places fit 64 bits keeps places, one a place too wide whole
// keys; either behaves as a map of smallest vertices, for keys at the box's
// corners and inside it, stored across growing (to sizes that are no power
// of two) and the emptying between centroids, and finds nothing just
// outside the box, in sum or in length, nor where a wide sum's low 64 bits
// alone would fall inside it.
TEST(VORLIN_WIDTH_SUITE(PlaceSlots), KeysOfTheBoxBehaveAsAMapAndNoneOutsideIsFound) {
  const PathSum lo = -(PathSum{1} << 60);
  // Eight lengths take three bits of a place: a span of 2^61 - 1 fits.
  struct Case {
    const char* name;
    KeyBox box;
    bool places;
  };
  const Case cases[] = {
      {"fits", {lo, lo + (PathSum{1} << 61) - 1, 8}, true},
      {"a place too wide", {lo, lo + (PathSum{1} << 61), 8}, false},
      {"one length", {-5, 5, 1}, true},
      {"long paths", {0, PathSum{1} << 20, (1 << 20) + 1}, true},
  };
  const KeyBox too_wide{lo, -lo, 1 << 30};  // never addressed directly
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PathTableOf<SmallestVertex> table;
    table.expect_keys(too_wide, 10);
    table.expect_hashed_keys(c.box);
    ASSERT_FALSE(table.direct());
    ASSERT_EQ(table.places(), c.places);
    const PathSum span = c.box.sum_hi - c.box.sum_lo;
    std::mt19937_64 random(11);
    const auto draw_sum = [&] {
      const std::uint64_t pick = random() % 8;
      if (pick < 2) return pick == 0 ? c.box.sum_lo : c.box.sum_hi;
      return c.box.sum_lo + static_cast<PathSum>(random() % 64) * (span / 63);
    };
    for (int round = 0; round < 2; ++round) {
      table.clear();
      table.prepare(16, round == 0 ? 20 : 400);
      std::map<PathKey, std::int32_t> expected;
      std::vector<PathKey> asked;
      for (int i = 0; i < 400; ++i) {
        const PathKey key{draw_sum(), static_cast<EdgeCount>(1 + random() % c.box.max_len)};
        const auto v = static_cast<std::int32_t>(1 + random() % 1000);
        table.merge(key, {v});
        auto [at, fresh] = expected.try_emplace(key, v);
        if (!fresh) at->second = std::min(at->second, v);
        asked.push_back(key);
      }
      for (const PathKey& key : asked) {
        ASSERT_EQ(table.find(key).vertex, expected.at(key)) << "round " << round;
        const std::vector<PathKey> outside = {{c.box.sum_lo - 1, key.len},
                                              {c.box.sum_hi + 1, key.len},
                                              {key.sum, 0},
                                              {key.sum, c.box.max_len + 1},
                                              {key.sum, -1}};
        for (const PathKey& far : outside) {
          table.prefetch(far);
          EXPECT_TRUE(table.find(far).empty()) << "round " << round;
        }
        if constexpr (sizeof(PathSum) > sizeof(std::int64_t)) {
          EXPECT_TRUE(table.find({key.sum + (PathSum{1} << 64), key.len}).empty());
        }
      }
    }
  }
}

// Probes taken a ring ahead of their use still find and store their keys
// when the table grows between a probe and its use (from 16 slots, step by
// step, and at once), kept as places or whole, and a key outside the box
// probes to nothing.
TEST(VORLIN_WIDTH_SUITE(PlaceSlots), ProbesTakenAheadOutliveTheTablesGrowth) {
  const KeyBox too_wide{-(PathSum{1} << 60), PathSum{1} << 60, 1 << 30};
  for (const KeyBox box : {KeyBox{-1000, 1000, 8}, too_wide}) {
    for (const std::size_t most : {std::size_t{20}, std::size_t{3000}}) {
      SCOPED_TRACE(testing::Message()
                   << (box.max_len == 8 ? "places" : "whole keys") << " " << most);
      PathTableOf<SmallestVertex> table;
      table.expect_keys(too_wide, 10);
      table.expect_hashed_keys(box);
      table.prepare(16, most);
      std::mt19937_64 random(5);
      std::vector<PathKey> keys;
      std::map<PathKey, std::int32_t> expected;
      for (int i = 0; i < 3000; ++i) {
        keys.push_back({box.sum_lo + static_cast<PathSum>(random() % 2001),
                        static_cast<EdgeCount>(1 + random() % 8)});
      }
      const auto key_of = [&keys](std::size_t j) { return keys[j]; };
      const auto every = [](std::size_t) { return true; };
      for_each_probed(table, keys.size(), key_of, every, [&](std::size_t i, const auto& probe) {
        const auto v = static_cast<std::int32_t>(keys.size() - i);
        table.merge(keys[i], probe, {v});
        expected[keys[i]] = v;  // the later keys hold the smaller vertices
      });
      keys.push_back({box.sum_hi + 1, 1});
      keys.push_back({box.sum_lo, 0});
      for_each_probed(table, keys.size(), key_of, every, [&](std::size_t i, const auto& probe) {
        const auto at = expected.find(keys[i]);
        ASSERT_EQ(table.find(keys[i], probe).vertex, at == expected.end() ? 0 : at->second) << i;
      });
    }
  }
}

}  // namespace
}  // namespace vorlin::internal

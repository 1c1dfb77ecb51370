#include "search/path_table.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace vorlin::internal {
namespace {

// Both ways of addressing keys, hashed and direct, must behave as a map that
// keeps the smallest vertex per key, across the emptying between centroids
// and for lookups far outside the keys stored; so must a table with a
// direct array that hashes every other centroid's keys (a longer question's
// among shorter ones), each emptying the storage it filled.
TEST(PathTable, HashedAndDirectKeysBehaveAsAMapOfSmallestVertices) {
  const KeyBox box{-40, 25, 6};
  // A box of sums too wide to count is hashed; the keys drawn stay in `box`.
  const KeyBox too_wide{INT64_MIN, INT64_MAX, 6};
  enum class Way { hashed, direct, in_turn };
  for (const Way way : {Way::hashed, Way::direct, Way::in_turn}) {
    SCOPED_TRACE(way == Way::hashed ? "hashed" : way == Way::direct ? "direct" : "in turn");
    PathTableOf<SmallestVertex> table;
    const bool direct = way != Way::hashed;
    table.expect_keys(direct ? box : too_wide, 10);
    ASSERT_EQ(table.direct(), direct);
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int64_t> sum(box.sum_lo, box.sum_hi);
    std::uniform_int_distribution<std::int32_t> len(1, box.max_len);
    std::uniform_int_distribution<std::int32_t> vertex(1, 1000);
    for (int round = 0; round < 4; ++round) {
      table.clear();
      ASSERT_TRUE(table.empty());
      // Every other round starts from room let go of, down to the fewest
      // slots: the table must work as well from there.
      if (round % 2 == 1) {
        table.release_beyond(8);
        EXPECT_LE(table.slots_held(), 16u);
      }
      if (way == Way::in_turn) {
        table.address_directly(round % 2 == 0);
        ASSERT_EQ(table.direct(), round % 2 == 0);
      } else {
        table.address_directly(true);  // only a direct box can be addressed so
        ASSERT_EQ(table.direct(), direct);
      }
      std::map<PathKey, std::int32_t> expected;
      // Smaller than what comes, so that the table must grow: at once, or,
      // when the second hint falls short too, step by step.
      table.prepare(16, round % 2 == 0 ? 300 : 20);
      for (int i = 0; i < 300; ++i) {
        const PathKey key{sum(random), len(random)};
        const std::int32_t v = vertex(random);
        table.prefetch(key);
        table.merge(key, {v});
        auto [at, fresh] = expected.try_emplace(key, v);
        if (!fresh) at->second = std::min(at->second, v);
      }
      for (std::int64_t s = box.sum_lo - 3; s <= box.sum_hi + 3; ++s) {
        for (std::int32_t l = -1; l <= box.max_len + 2; ++l) {
          const auto at = expected.find({s, l});
          ASSERT_EQ(table.find({s, l}).vertex, at == expected.end() ? 0 : at->second)
              << "round " << round << " key " << s << "," << l;
        }
      }
      for (const PathKey far : {PathKey{INT64_MIN, 1}, PathKey{INT64_MAX, 1}, PathKey{0, INT32_MIN},
                                PathKey{0, INT32_MAX}}) {
        table.prefetch(far);
        EXPECT_TRUE(table.find(far).empty());
      }
    }
  }
}

// Room is made at once for every path to merge, as each may bring a key of
// its own, unless the paths merged before the table first grows show that
// they share keys: room then for what that share brings, not a slot a
// path, and should more keys come than that, room for them too. Each key
// is found again with its smallest vertex.
TEST(PathTable, RoomForTheKeysThePathsBringNotForEveryPath) {
  struct Case {
    const char* name;
    int shared;       // the first paths that share keys
    int paths_a_key;  // among them, in a row
    std::size_t most_slots;
  };
  constexpr int kPaths = 60000;
  const Case cases[] = {
      {"every path a key", 0, 1, std::size_t{1} << 17},
      {"keys four times each", kPaths, 4, std::size_t{1} << 15},
      {"keys eight times each, then a key a path", 2000, 8, std::size_t{1} << 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto key_of = [&c](int path) {
      return path < c.shared ? path / c.paths_a_key : c.shared / c.paths_a_key + path - c.shared;
    };
    PathTableOf<SmallestVertex> table;
    table.expect_keys({INT64_MIN, INT64_MAX, 1}, 10);
    table.prepare(16, kPaths);
    std::map<std::int64_t, std::int32_t> expected;
    for (int i = 0; i < kPaths; ++i) {
      table.merge({key_of(i) * std::int64_t{7919}, 1}, {kPaths - i});
      expected[key_of(i)] = kPaths - i;  // the later paths hold the smaller vertices
    }
    EXPECT_LE(table.slots_held(), c.most_slots);
    for (const auto& [key, vertex] : expected) {
      ASSERT_EQ(table.find({key * 7919, 1}).vertex, vertex) << key;
    }
  }
}

}  // namespace
}  // namespace vorlin::internal

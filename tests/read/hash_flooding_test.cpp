// Keys chosen to share slots under a fixed hash must not slow the seeded
// tables: each test builds keys that all land in a handful of home slots of
// the fixed multiplicative hash these tables once used, checks that they do,
// and then that the seeded table stores them with total displacement (the
// probes beyond one that finding them takes) linear in their number. Under
// the fixed hash it was quadratic: 100,000 such ids took 15 s to read.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "read/id_index.hpp"
#include "search/path_table.hpp"

namespace vorlin::internal {
namespace {

constexpr std::size_t kKeys = 100'000;
// The slots both tables have for that many keys, kept at most half full.
constexpr unsigned kSlotBits = 18;

// x with a * x = 1 modulo 2^64, for odd a (Newton's iteration doubles the
// correct low bits each step).
constexpr std::uint64_t inverse(std::uint64_t a) {
  std::uint64_t x = a;
  for (int i = 0; i < 6; ++i) x *= 2 - a * x;
  return x;
}

TEST(HashFlooding, ChosenVertexIdsStayLinear) {
  // The fixed hash: the high bits of id * 2654435769 in 32 bits. Ids whose
  // product is a small number all share the first slots.
  constexpr std::uint32_t kOld = 2654435769u;
  constexpr auto kOldInverse = static_cast<std::uint32_t>(inverse(kOld));
  std::vector<std::int32_t> ids;
  for (std::uint32_t j = 1; ids.size() < kKeys; ++j) {
    const std::uint32_t id = j * kOldInverse;
    if (id >= 1 && id <= INT32_MAX) ids.push_back(static_cast<std::int32_t>(id));
  }
  std::set<std::uint32_t> old_homes;
  for (std::int32_t id : ids)
    old_homes.insert((static_cast<std::uint32_t>(id) * kOld) >> (32 - kSlotBits));
  ASSERT_LE(old_homes.size(), 16u) << "the ids do not collide under the fixed hash";

  IdIndex index(0);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    bool inserted = false;
    ASSERT_EQ(index.find_or_insert(ids[i], static_cast<std::int32_t>(i + 1), inserted), i + 1);
    ASSERT_TRUE(inserted);
  }
  EXPECT_LE(index.displacement(), 2 * kKeys);
}

TEST(HashFlooding, ChosenPathSumsStayLinear) {
  // The fixed hash: bits 32 and up of (sum * A + len) * B. With
  // sum = j * (A * B)^-1, that is j + len * B: the same few slots for all j.
  constexpr std::uint64_t kA = 0x9E3779B97F4A7C15ull;
  constexpr std::uint64_t kB = 0xC2B2AE3D27D4EB4Full;
  constexpr std::uint64_t kStep = inverse(kA * kB);
  std::vector<PathKey> keys;
  std::set<std::uint64_t> old_homes;
  for (std::uint64_t j = 1; j <= kKeys; ++j) {
    const PathKey key{static_cast<std::int64_t>(j * kStep), 1};
    keys.push_back(key);
    const std::uint64_t old_hash =
        (static_cast<std::uint64_t>(key.sum) * kA + static_cast<std::uint32_t>(key.len)) * kB;
    old_homes.insert((old_hash >> 32) & ((std::uint64_t{1} << kSlotBits) - 1));
  }
  ASSERT_LE(old_homes.size(), 2u) << "the keys do not collide under the fixed hash";

  PathTableOf<SmallestVertex> table;
  table.expect_keys({INT64_MIN, INT64_MAX, 1}, static_cast<std::int32_t>(kKeys));
  ASSERT_FALSE(table.direct());
  table.prepare(kKeys, kKeys);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    table.merge(keys[i], {static_cast<std::int32_t>(i + 1)});
  }
  EXPECT_LE(table.displacement(), 2 * kKeys);
  for (std::size_t i = 0; i < keys.size(); i += 997) {
    EXPECT_EQ(table.find(keys[i]).vertex, static_cast<std::int32_t>(i + 1));
  }
}

}  // namespace
}  // namespace vorlin::internal

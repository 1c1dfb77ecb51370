// The trees and questions the tests of questions with ranges share: trees
// of every shape whose weights are small, near 2^40, near 2^62 and near
// 2^63, and ranges around their real paths and at the extremes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <span>
#include <vector>

#include "lib/search_tree.hpp"
#include "tree_gen.hpp"
#include "tuning_override.hpp"
#include "util/end_set.hpp"
#include "util/question.hpp"

namespace vorlin::internal::test {

struct WeightMix {
  const char* name;
  std::array<std::int64_t, 3> around;  // each weight within 3 of one of them
};

extern const std::array<WeightMix, 5> kMixes;

// A tree of the shape `seed` picks, its weights from `mix`, its ids
// scattered for odd seeds.
gen::GenTree tree_for(std::uint64_t seed, std::int32_t n, const WeightMix& mix,
                      std::mt19937_64& rng);

Question ranged(std::int64_t sum_lo, std::int64_t sum_hi, std::int32_t len_lo, std::int32_t len_hi);

// Ranges around real paths (the sum's, the edge count's, or both), ranges
// that hold the paths of no edges, the widest and the extremes of 64 bits,
// a sum range with a negative edge count, and the exact questions of the
// differential tests among them.
std::vector<Question> range_questions(const gen::GenTree& tree, std::mt19937_64& rng);

// Every record sorted by radix passes and every subtree's pairs swept, and
// each centroid's smallest pair left to the sweep after one vertex; the
// counting sweeps shared with the team from a few records on.
TuningOverride every_way_swept();

// Checks the answers of a search tree to `questions` against `tree`, of the
// pairs between `end_ids` when given.
using RangeCheck =
    std::function<void(const SearchTree&, const gen::GenTree&, std::span<const Question>,
                       const EndSet&, const std::set<std::int32_t>*)>;

// The tree and range questions of `seed`, read from text in chunks of
// `chunk` bytes, checked by `check` between all vertices and, for every
// third seed, between leaves.
void check_range_case(std::uint64_t seed, std::int32_t n, std::size_t chunk,
                      const RangeCheck& check);

}  // namespace vorlin::internal::test

// Seeds for the hash tables that input can fill: drawn from the operating
// system once per table, so that no input can be prepared against them.
#pragma once

#include <cstdint>
#include <random>

namespace vorlin::internal {

// SplitMix64's output function (Steele, Lea, Flood, "Fast splittable
// pseudorandom number generators", 2014): spreads a seed over all 64 bits.
constexpr std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// 64 bits from the system's random source (getrandom on Linux).
inline std::uint64_t random_seed() {
  std::random_device source;
  return (std::uint64_t{source()} << 32) ^ source();
}

}  // namespace vorlin::internal

// Seeds for the hash tables that input can fill: drawn from the operating
// system once per table, so that no input can be prepared against them.
#pragma once

#include <fcntl.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

namespace vorlin::internal {

// SplitMix64's output function (Steele, Lea, Flood, "Fast splittable
// pseudorandom number generators", 2014): spreads a seed over all 64 bits.
constexpr std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// 64 bits from the system's random source. getrandom(2) rather than
// std::random_device, whose object takes about 5 KiB of the caller's stack:
// with a 16 KiB main stack (ulimit -s 16) that was a crash. Falls back to
// /dev/urandom where the call is missing or refused (old kernels, seccomp
// filters), and last to the clock and an address, which still differ from
// run to run.
inline std::uint64_t random_seed() {
  std::uint64_t seed = 0;
  if (getrandom(&seed, sizeof seed, 0) == static_cast<ssize_t>(sizeof seed)) return seed;
  const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    const ssize_t got = read(fd, &seed, sizeof seed);
    close(fd);
    if (got == static_cast<ssize_t>(sizeof seed)) return seed;
  }
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return mix(static_cast<std::uint64_t>(now.tv_nsec) ^
             (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
             reinterpret_cast<std::uintptr_t>(&seed));
}

}  // namespace vorlin::internal

// The keyed hash of a name's bytes that the readers of names share: a key
// drawn for each run (util/random_seed.hpp), so that no input can be
// prepared to make names share slots.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "util/random_seed.hpp"

namespace vorlin::internal {

// The name's bytes taken eight at a time, each word folded in with the key,
// and its length, so that a name and the same name with NUL bytes after it
// differ.
inline std::uint64_t name_hash(std::uint64_t key, std::string_view name) {
  std::uint64_t h = key ^ name.size();
  std::size_t at = 0;
  for (; at + 8 <= name.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, name.data() + at, 8);
    h = mix(h ^ word);
  }
  if (at < name.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, name.data() + at, name.size() - at);
    h = mix(h ^ word);
  }
  return mix(h);
}

}  // namespace vorlin::internal

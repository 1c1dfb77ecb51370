// Names sorted bytewise (as `LC_ALL=C sort` orders them), for the readers
// that number named vertices by their names' order: an entry for each name,
// its first eight bytes as one number and a key by which the caller finds
// the name itself.
#pragma once

#include <algorithm>
#include <parallel/algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace vorlin::internal {

struct NameOrder {
  std::uint64_t prefix;  // the first eight bytes, big-endian, zeros after a short name
  std::uint64_t key;
};

// Most names differ in their first eight bytes: compared as one number,
// those spare the names' own bytes, which lie all over memory.
inline std::uint64_t name_prefix(std::string_view name) {
  unsigned char bytes[8] = {};
  std::memcpy(bytes, name.data(), std::min<std::size_t>(8, name.size()));
  std::uint64_t prefix = 0;
  for (const unsigned char byte : bytes) prefix = prefix << 8 | byte;
  return prefix;
}

// Sorts `order` by the names `name_of(key)` gives, on `threads` threads.
template <class NameOf>
void sort_by_name(std::vector<NameOrder>& order, const NameOf& name_of, int threads) {
  // Equal prefixes are a tie that only the whole names settle: a short name
  // padded with zeros shares its prefix with the same name followed by NUL
  // bytes. std::string_view compares as memcmp does, byte by unsigned byte.
  const auto before = [&name_of](const NameOrder& a, const NameOrder& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return name_of(a.key) < name_of(b.key);
  };
  // libstdc++'s parallel sort, on the OpenMP team the rest runs on; it
  // sorts a short list on the calling thread alone.
  if (threads > 1) {
    __gnu_parallel::sort(order.begin(), order.end(), before,
                         __gnu_parallel::multiway_mergesort_tag(threads));
  } else {
    std::sort(order.begin(), order.end(), before);
  }
}

}  // namespace vorlin::internal

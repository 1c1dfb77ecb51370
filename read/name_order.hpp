// Names sorted bytewise (as `LC_ALL=C sort` orders them), for the readers
// that number named vertices by their names' order: an entry for each name,
// its first eight bytes as one number and a key by which the caller finds
// the name itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <parallel/algorithm>
#include <string_view>

#include "read/prefix_radix_sort.hpp"
#include "util/team.hpp"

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

// Sorts the `size` entries at `order` by their names, on `threads`
// threads; `by_name(a, b)` tells whether a's name comes before b's, for
// entries of equal prefixes. Returns where they lie sorted. With `scratch`, room
// for as many entries, they are sorted by their prefixes first, a byte at a
// time (prefix_radix_sort.hpp), and may end there; without, they are
// compared in place, a sort that takes no more memory and several times the
// time.
template <class ByName>
NameOrder* sort_by_name(NameOrder* order, NameOrder* scratch, std::size_t size,
                        const ByName& by_name, int threads) {
  // Equal prefixes are a tie that only the whole names settle: a short name
  // padded with zeros shares its prefix with the same name followed by NUL
  // bytes.
  if (scratch == nullptr) {
    const auto before = [&by_name](const NameOrder& a, const NameOrder& b) {
      return a.prefix != b.prefix ? a.prefix < b.prefix : by_name(a, b);
    };
    // libstdc++'s parallel sort, on the OpenMP team the rest runs on; it
    // sorts a short list on the calling thread alone.
    if (threads > 1) {
      __gnu_parallel::sort(order, order + size, before,
                           __gnu_parallel::multiway_mergesort_tag(threads));
    } else {
      std::sort(order, order + size, before);
    }
    return order;
  }
  NameOrder* const entries = radix_sort_by_prefix(order, scratch, size, threads);
  // Each thread settles the runs of equal prefixes that start in its share.
#pragma omp parallel num_threads(threads)
  {
    const Share share = my_share(size);
    std::size_t at = share.first;
    while (at > 0 && at < share.last && entries[at].prefix == entries[at - 1].prefix) ++at;
    while (at < share.last) {
      std::size_t end = at + 1;
      while (end < size && entries[end].prefix == entries[at].prefix) ++end;
      if (end - at > 1) std::sort(entries + at, entries + end, by_name);
      at = end;
    }
  }
  return entries;
}

}  // namespace vorlin::internal

#include "read/name_ranks.hpp"

#include <algorithm>
#include <parallel/algorithm>
#include <cstring>
#include <vector>

#include "util/whole_pages.hpp"

namespace vorlin::internal {
namespace {

struct Entry {
  std::uint64_t prefix;  // the first eight bytes, big-endian, zeros after a short name
  VertexId id;
};

// Most names differ in their first eight bytes: compared as one number,
// those spare the names' own bytes, which lie all over the table.
std::uint64_t prefix_of(std::string_view name) {
  unsigned char bytes[8] = {};
  std::memcpy(bytes, name.data(), std::min<std::size_t>(8, name.size()));
  std::uint64_t prefix = 0;
  for (const unsigned char byte : bytes) prefix = prefix << 8 | byte;
  return prefix;
}

}  // namespace

void number_by_name(EdgeList& list, int threads) {
  const VertexNames& names = *list.names;
  const VertexCount count = names.size();
  std::vector<Entry> order(static_cast<std::size_t>(count));
  for (VertexId id = 1; id <= count; ++id) {
    order[static_cast<std::size_t>(id - 1)] = {prefix_of(names.name(id)), id};
  }
  // Equal prefixes are a tie that only the whole names settle: a short name
  // padded with zeros shares its prefix with the same name followed by NUL
  // bytes. std::string_view compares as memcmp does, byte by unsigned byte.
  const auto before = [&names](const Entry& a, const Entry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return names.name(a.id) < names.name(b.id);
  };
  // libstdc++'s parallel sort, on the OpenMP team the rest runs on; it
  // sorts a short list on the calling thread alone.
  if (threads > 1) {
    __gnu_parallel::sort(order.begin(), order.end(), before,
                         __gnu_parallel::multiway_mergesort_tag(threads));
  } else {
    std::sort(order.begin(), order.end(), before);
  }
  // The order is freed before the sorted table is made: the two tables and
  // the order at once took a third more than the reading's peak.
  std::vector<Vertex> rank(static_cast<std::size_t>(count) + 1, 0);
  for (std::size_t at = 0; at < order.size(); ++at) {
    rank[static_cast<std::size_t>(order[at].id)] = static_cast<Vertex>(at + 1);
  }
  // Freed, the order's block stays in the heap, where the tables made next
  // need not fit (util/room_to_grow.hpp): its pages go first.
  release_pages(order.data(), order.data() + order.size());
  std::vector<Entry>().swap(order);
  std::vector<std::uint64_t> lengths(static_cast<std::size_t>(count) + 2, 0);
  for (VertexId id = 1; id <= count; ++id) {
    lengths[static_cast<std::size_t>(rank[static_cast<std::size_t>(id)]) + 1] =
        names.name(id).size();
  }
  auto sorted = std::make_shared<VertexNames>(std::move(lengths));
  for (VertexId id = 1; id <= count; ++id) {
    sorted->place(rank[static_cast<std::size_t>(id)], names.name(id));
  }
  list.names->release();
  list.names.reset();
  for (Edge& e : list.edges) {
    e.u = rank[static_cast<std::size_t>(e.u)];
    e.v = rank[static_cast<std::size_t>(e.v)];
  }
  list.names = std::move(sorted);
}

}  // namespace vorlin::internal

#include "read/name_ranks.hpp"

#include <vector>

#include "read/name_order.hpp"
#include "util/whole_pages.hpp"

namespace vorlin::internal {

void number_by_name(EdgeList& list, int threads) {
  const VertexNames& names = *list.names;
  const VertexCount count = names.size();
  FillVector<NameOrder> order(static_cast<std::size_t>(count));  // each written below
  for (VertexId id = 1; id <= count; ++id) {
    order[static_cast<std::size_t>(id - 1)] = {name_prefix(names.name(id)),
                                               static_cast<std::uint64_t>(id)};
  }
  // std::string_view compares as memcmp does, byte by unsigned byte.
  const auto by_name = [&names](const NameOrder& a, const NameOrder& b) {
    return names.name(static_cast<VertexId>(a.key)) < names.name(static_cast<VertexId>(b.key));
  };
  sort_by_name(order.data(), nullptr, order.size(), by_name, threads);
  // The order is freed before the sorted table is made: the two tables and
  // the order at once took a third more than the reading's peak.
  std::vector<Vertex> rank(static_cast<std::size_t>(count) + 1, 0);
  for (std::size_t at = 0; at < order.size(); ++at) {
    rank[static_cast<std::size_t>(order[at].key)] = static_cast<Vertex>(at + 1);
  }
  // Freed, the order's block stays in the heap, where the tables made next
  // need not fit (util/room_to_grow.hpp): its pages go first.
  release_pages(order.data(), order.data() + order.size());
  FillVector<NameOrder>().swap(order);
  FillVector<std::uint64_t> lengths(static_cast<std::size_t>(count) + 2);  // each written below
  lengths[0] = lengths[1] = 0;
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

void take_names_as_ids(EdgeList& list) {
  const VertexCount count = list.names->size();
  // Fewer names than n leave n - 1 edges that close a cycle, which the
  // tree's check names: it counts the vertices the ids give.
  list.ids_are_indices = count == list.n;
  if (!list.ids_are_indices) {
    for (VertexId id = 1; id <= count; ++id) list.id_of.push_back(id);
  }
  list.search_start = 1;
}

}  // namespace vorlin::internal

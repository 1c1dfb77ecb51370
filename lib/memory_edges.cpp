#include "lib/memory_edges.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "read/id_index.hpp"
#include "read/name_index.hpp"
#include "read/name_ranks.hpp"
#include "read/token_scanner.hpp"
#include "read/white_space.hpp"
#include "tree/cycle_check.hpp"
#include "util/failure.hpp"
#include "util/message_text.hpp"
#include "util/tuning.hpp"
#include "util/whole_pages.hpp"

namespace vorlin::internal {
namespace {

// n = count + 1 must be a vertex count, and a tree has an edge.
EdgeList sized_list(std::size_t count) {
  if (count == 0) fail_about(kEdges, "expected at least one edge, found none");
  if (count > static_cast<std::size_t>(std::numeric_limits<VertexCount>::max()) - 1) {
    fail_about(kEdges, "expected at most 2147483646 edges, found " + std::to_string(count));
  }
  EdgeList list;
  list.n = static_cast<VertexCount>(count) + 1;
  list.edges.reserve(count);
  list.lines.reserve(count);
  list.last_line = static_cast<long>(count) - 1;
  return list;
}

// Edge `line` as read, once its ends are vertices of the list.
void add_edge(EdgeList& list, Vertex u, Vertex v, Weight weight, long line) {
  if (u == v) {
    fail_at(kEdges, line,
            "edge " + list.vertex_in_message(u) + "-" + list.vertex_in_message(v) +
                " joins a vertex to itself");
  }
  list.edges.push_back({u, v, weight});
  list.lines.add(line);
}

// More vertices than one tree of the list's edges has: a cycle among the
// edges is the earlier fault.
void check_vertex_count(const EdgeList& list) {
  if (list.vertex_count() <= list.n) return;
  fail_at_first_cycle(list, list.edges.size(), kEdges);
  fail_about(kEdges, "the " + std::to_string(list.n - 1) + " edges name " +
                         std::to_string(list.vertex_count()) + " vertices, not the " +
                         std::to_string(list.n) + " of one tree");
}

// A name that a file could not hold as one token is none.
void check_name(std::string_view name, long line) {
  if (name.empty()) fail_at(kEdges, line, "expected a vertex name, found an empty one");
  if (name.size() > TokenScanner::kMaxToken) {
    const std::string most = std::to_string(TokenScanner::kMaxToken);
    fail_at(kEdges, line,
            "expected a vertex name of at most " + most + " bytes, found one of " +
                std::to_string(name.size()) + " bytes starting " + quoted_token(name));
  }
  if (std::any_of(name.begin(), name.end(), is_space)) {
    fail_at(kEdges, line,
            "expected a vertex name without white space, found " + quoted_token(name));
  }
}

// The vertices of the named edges as they first appear, each new name
// checked once. The names of a batch of edges are hashed, and the index's
// memory for them fetched, before any is looked up, as the reader does
// (read/edge_batch.hpp): one lookup after another waited on three cache
// misses each.
class NamedVertices {
 public:
  static constexpr std::size_t kBatch = 64;  // edges

  explicit NamedVertices(VertexNames& names) : names_(names), index_(names) {}
  ~NamedVertices() { index_.release(); }

  // Readies the lookups of edges `first` to `last` - 1.
  void look_ahead(detail::NameColumn u, detail::NameColumn v, std::size_t first, std::size_t last) {
    hashes_.clear();
    hash_key_ = index_.key();
    for (std::size_t i = first; i < last; ++i) {
      hashes_.push_back(index_.hash(u[i]));
      hashes_.push_back(index_.hash(v[i]));
    }
    for (int step = 0; step < 3; ++step) {
      for (const std::uint32_t h : hashes_) index_.prefetch(h, step);
    }
  }

  // The vertex of the batch's name `at` (u of its edge k at 2k, v at
  // 2k + 1), of edge `line`.
  Vertex vertex(std::string_view name, std::size_t at, long line) {
    // A long probe drew a new key since the batch was hashed.
    const std::uint32_t hash = index_.key() == hash_key_ ? hashes_[at] : index_.hash(name);
    const VertexId known = index_.find(name, hash);
    if (known != 0) return known;
    check_name(name, line);
    if (names_.size() == std::numeric_limits<VertexCount>::max()) {
      fail_at(kEdges, line, "expected at most 2147483647 vertex names, found more");
    }
    names_.add(name);
    index_.added();
    return names_.size();
  }

 private:
  VertexNames& names_;
  NameIndex index_;
  std::vector<std::uint32_t> hashes_;  // of the batch's names, in order
  std::uint64_t hash_key_ = 0;         // the index's key they were made with
};

// The edges as they are, each checked as the sequential pass checks it, on
// `threads` threads: false, with the list to be made again, at the first
// sign of a fault, which that pass then names. Their pages are faulted in on
// the team first: one thread clearing 160 MiB of fresh pages at 10^7 edges
// took half the library's build.
bool copied_on_team(detail::IdColumn u, detail::IdColumn v, detail::WeightColumn w,
                    std::size_t count, int threads, EdgeList& list, VertexId& largest) {
  constexpr std::size_t kPiece = std::size_t{4} << 20;
  char* const room = reinterpret_cast<char*>(list.edges.data());
  const std::size_t bytes = count * sizeof(Edge);
  const auto pieces = static_cast<std::int64_t>((bytes + kPiece - 1) / kPiece);
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
  for (std::int64_t p = 0; p < pieces; ++p) {
    const std::size_t from = static_cast<std::size_t>(p) * kPiece;
    fault_in_pages(room + from, room + std::min(bytes, from + kPiece));
  }
  list.edges.resize(count);
  Edge* const edges = list.edges.data();
  const auto edge_count = static_cast<std::int64_t>(count);
  bool fine = true;
  bool fit_32 = true;
  VertexId most = 0;
#pragma omp parallel for num_threads(threads) schedule(static) reduction(&& : fine, fit_32) \
    reduction(max : most)
  for (std::int64_t i = 0; i < edge_count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const VertexId a = u[at];
    const VertexId b = v[at];
    const Weight weight = w[at];
    fine = fine && a >= 1 && b >= 1 && a != b;
    fit_32 = fit_32 && fits_32_bits(weight);
    most = std::max({most, a, b});
    edges[at] = {a, b, weight};
  }
  if (!fine) return false;
  list.lines = LineSteps::consecutive(0, count);
  // The search's width is chosen by it (lib/search_tree.hpp).
  list.weights_fit_32 = fit_32;
  largest = most;
  return true;
}

// The same, one edge after another, naming the first fault.
void copied_in_turn(detail::IdColumn u, detail::IdColumn v, detail::WeightColumn w,
                    std::size_t count, EdgeList& list, VertexId& largest) {
  largest = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const VertexId a = u[i];
    const VertexId b = v[i];
    const long line = static_cast<long>(i);
    for (const VertexId id : {a, b}) {
      if (id < 1) {
        fail_at(kEdges, line,
                "expected a vertex id of at least 1, found " + quoted_token(std::to_string(id)));
      }
    }
    largest = std::max({largest, a, b});
    add_edge(list, a, b, w[i], line);
  }
}

}  // namespace

EdgeList numbered_edges(detail::IdColumn u, detail::IdColumn v, detail::WeightColumn w,
                        std::size_t count, int threads) {
  EdgeList list = sized_list(count);
  // The edges hold the ids themselves until they are numbered below, and
  // messages show them so.
  list.ids_are_indices = true;
  VertexId largest = 0;
  if (threads <= 1 || count < tuning.parallel_scan_vertices ||
      !copied_on_team(u, v, w, count, threads, list, largest)) {
    if (!list.edges.empty()) list = sized_list(count);
    list.ids_are_indices = true;
    copied_in_turn(u, v, w, count, list, largest);
  }
  if (largest <= list.n) return list;
  list.ids_are_indices = false;
  IdIndex index_of(static_cast<std::size_t>(list.n) + 1);
  list.id_of.reserve(count + 2);
  const auto vertex = [&](VertexId id) { return dense_vertex(index_of, list, id); };
  for (Edge& e : list.edges) {
    e.u = vertex(e.u);
    e.v = vertex(e.v);
  }
  check_vertex_count(list);
  // Any vertex will do to start from; the first one named.
  if (list.search_start == 0) list.search_start = 1;
  return list;
}

EdgeList named_edges(detail::NameColumn u, detail::NameColumn v, detail::WeightColumn w,
                     std::size_t count, int threads) {
  EdgeList list = sized_list(count);
  list.names = std::make_shared<VertexNames>();
  {
    NamedVertices vertices(*list.names);
    for (std::size_t first = 0; first < count; first += NamedVertices::kBatch) {
      const std::size_t last = std::min(count, first + NamedVertices::kBatch);
      vertices.look_ahead(u, v, first, last);
      for (std::size_t i = first; i < last; ++i) {
        const long line = static_cast<long>(i);
        const Vertex a = vertices.vertex(u[i], 2 * (i - first), line);
        add_edge(list, a, vertices.vertex(v[i], 2 * (i - first) + 1, line), w[i], line);
      }
    }
  }
  check_vertex_count(list);
  number_by_name(list, threads);
  // Fewer names than n leave edges that close a cycle, which the tree's
  // check names: it counts the vertices the ids give.
  const VertexCount named = list.names->size();
  list.ids_are_indices = named == list.n;
  if (!list.ids_are_indices) {
    for (VertexId id = 1; id <= named; ++id) list.id_of.push_back(id);
  }
  list.search_start = 1;
  return list;
}

}  // namespace vorlin::internal

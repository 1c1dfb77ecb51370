#include "read/read_names.hpp"

#include <limits>
#include <memory>
#include <optional>

#include "read/edge_batch.hpp"
#include "read/name_index.hpp"
#include "read/name_ranks.hpp"
#include "read/read_header.hpp"
#include "read/read_input.hpp"
#include "read/too_many_vertices.hpp"
#include "util/failure.hpp"
#include "util/message_text.hpp"
#include "util/room_to_grow.hpp"
#include "util/utf8.hpp"

namespace vorlin::internal {
namespace {

using Status = TokenScanner::Number::Status;

class NamesReader {
 public:
  NamesReader(TokenScanner& scanner, const std::string& name, const NameRules& rules)
      : scanner_(scanner), name_(name), rules_(rules) {
    list_.names = std::make_shared<VertexNames>();
    index_.emplace(*list_.names);
  }

  EdgeList read(bool header) {
    if (header) {
      read_header(scanner_, name_, list_);
      const auto expected = static_cast<std::size_t>(list_.n - 1);
      while (list_.edges.size() < expected) {
        if (!batch(expected - list_.edges.size())) {
          if (list_.too_many_vertices) return std::move(list_);
          fail(scanner_.line(), "expected " + std::to_string(expected) + " edges, found " +
                                    std::to_string(list_.edges.size()));
        }
      }
    } else {
      read_to_end();
      if (list_.too_many_vertices) return std::move(list_);
    }
    list_.last_line = scanner_.line();
    // A tree of one vertex has no edge to give it a name.
    if (list_.edges.empty()) {
      fail(list_.last_line, "expected at least one edge to name the vertices, found end of file");
    }
    index_->release();
    index_.reset();
    number_by_name(list_, rules_.threads);
    take_names_as_ids(list_);
    return std::move(list_);
  }

 private:
  // The edges alone, up to the end of the file: n is one more than their
  // number.
  void read_to_end() {
    list_.n = std::numeric_limits<VertexCount>::max();  // no name lies past it while reading
    const std::size_t room = edge_room(scanner_, UINT64_MAX);
    list_.edges.reserve(room);
    list_.lines.reserve(room);
    // n = edges + 1 must be a 32-bit vertex count.
    constexpr auto kMostEdges =
        static_cast<std::size_t>(std::numeric_limits<VertexCount>::max() - 1);
    while (batch(EdgeBatch::kMost)) {
      if (list_.edges.size() > kMostEdges) {
        fail(scanner_.line(), "expected at most 2147483646 edges, found more");
      }
    }
    if (list_.edges.empty()) fail(scanner_.line(), "expected at least one edge, found end of file");
    list_.n = static_cast<VertexCount>(list_.edges.size()) + 1;
    const VertexCount count = list_.names->size();
    if (count > list_.n) {
      // A cycle among the edges is the earlier fault, the builder's to find.
      note_past_the_edges(list_, count, scanner_.line());
    }
  }

  [[noreturn]] void fail(long line, const std::string& what) { fail_at(name_, line, what); }

  // Reads up to `most` edges, a batch at a time, faults in the order one
  // edge after another meets them; false at the end of the input, where an
  // edge would start, or at an edge that names too many vertices.
  bool batch(std::size_t most) {
    batch_.take(scanner_, most);
    const std::vector<EdgeBatch::PendingEdge>& edges = batch_.edges();
    hashes_.clear();
    hash_key_ = index_->key();
    for (const EdgeBatch::PendingEdge& e : edges) {
      hashes_.push_back(index_->hash(batch_.name(e.u)));
      hashes_.push_back(index_->hash(batch_.name(e.v)));
    }
    const EdgeBatch::Stop& stop = batch_.stop();
    // The last edge of a batch stopped after one name has no second.
    if (stop.names == 1) hashes_.pop_back();
    for (int step = 0; step < 3; ++step) {
      for (const std::uint32_t h : hashes_) index_->prefetch(h, step);
    }
    for (std::size_t i = 0; i < edges.size(); ++i) {
      const EdgeBatch::PendingEdge& e = edges[i];
      const Vertex u = vertex(e.u, hashes_[2 * i]);
      if (i + 1 == edges.size() && stop.names >= 1) {
        if (stop.names == 1) fail_name(stop.token);
        vertex(e.v, hashes_[2 * i + 1]);
        fail_number(name_, stop.token, "an edge weight");
      }
      if (!add_edge(u, vertex(e.v, hashes_[2 * i + 1]), e.w, e.u.line)) return false;
    }
    if (stop.names != 0) return true;
    if (stop.token.status == Status::end) return false;
    fail_name(stop.token);
  }

  // False when the edge names one vertex more than n.
  bool add_edge(Vertex u, Vertex v, Weight w, long line) {
    if (u == v) {
      fail(line, "edge " + list_.vertex_in_message(u) + "-" + list_.vertex_in_message(v) +
                     " joins a vertex to itself");
    }
    room_to_grow(list_.edges);
    list_.edges.push_back({u, v, w});
    list_.lines.add(line);
    if (list_.names->size() > list_.n) {
      // A cycle among the edges so far is the earlier fault, the builder's
      // to find.
      note_past_the_header(list_, line);
      return false;
    }
    return true;
  }

  // A token where a name should be that is none: the end, or one too long.
  [[noreturn]] void fail_name(const TokenScanner::Number& token) {
    if (token.status == Status::end) fail(token.line, "expected a vertex name, found end of file");
    const std::string most = std::to_string(TokenScanner::kMaxToken);
    fail(token.line, "expected a vertex name of at most " + most +
                         " bytes, found a token of more than " + most + " bytes starting " +
                         quoted_token(token.text));
  }

  // The vertex a name of the batch names, made on the name's first
  // appearance.
  Vertex vertex(const EdgeBatch::Name& taken, std::uint32_t hash) {
    const std::string_view name = batch_.name(taken);
    // A long probe drew a new key since the batch was hashed.
    if (index_->key() != hash_key_) hash = index_->hash(name);
    const VertexId known = index_->find(name, hash);
    if (known != 0) return known;
    if (rules_.utf8_only && !is_valid_utf8(name)) {
      fail(taken.line, "vertex name " + quoted_token(name) +
                           " is not valid UTF-8, which JSON output cannot hold");
    }
    if (list_.names->size() == std::numeric_limits<VertexCount>::max()) {
      fail(taken.line, "expected at most 2147483647 vertex names, found more");
    }
    list_.names->add(name);
    index_->added();
    return list_.names->size();
  }

  TokenScanner& scanner_;
  const std::string& name_;
  const NameRules& rules_;
  EdgeList list_;
  std::optional<NameIndex> index_;  // while the edges are read
  EdgeBatch batch_;
  std::vector<std::uint32_t> hashes_;  // of the batch's names, in order
  std::uint64_t hash_key_ = 0;         // the index's key they were made with
};

}  // namespace

EdgeList read_named_edges(TokenScanner& scanner, const std::string& name, bool header,
                          const NameRules& rules) {
  return NamesReader(scanner, name, rules).read(header);
}

}  // namespace vorlin::internal

#include "read/read_names.hpp"

#include <limits>
#include <memory>
#include <optional>

#include "read/name_index.hpp"
#include "read/name_ranks.hpp"
#include "read/read_header.hpp"
#include "read/read_input.hpp"
#include "tree/build_tree.hpp"
#include "util/failure.hpp"
#include "util/message_text.hpp"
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
      const EdgeCount expected = list_.n - 1;
      for (EdgeCount found = 0; found < expected; ++found) {
        if (!edge()) {
          fail(scanner_.line(), "expected " + std::to_string(expected) + " edges, found " +
                                    std::to_string(found));
        }
      }
    } else {
      read_to_end();
    }
    list_.last_line = scanner_.line();
    // A tree of one vertex has no edge to give it a name.
    if (list_.edges.empty()) {
      fail(list_.last_line, "expected at least one edge to name the vertices, found end of file");
    }
    index_.reset();
    number_by_name(list_);
    const VertexCount count = list_.names->size();
    // Fewer names than n leave n - 1 edges that close a cycle, which the
    // tree's check names: it counts the vertices the ids give.
    list_.ids_are_indices = count == list_.n;
    if (!list_.ids_are_indices) {
      for (VertexId id = 1; id <= count; ++id) list_.id_of.push_back(id);
    }
    list_.search_start = 1;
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
    while (edge()) {
      if (list_.edges.size() == std::numeric_limits<VertexCount>::max()) {
        fail(scanner_.line(), "expected at most 2147483646 edges, found more");
      }
    }
    if (list_.edges.empty()) fail(scanner_.line(), "expected at least one edge, found end of file");
    list_.n = static_cast<VertexCount>(list_.edges.size()) + 1;
    const VertexCount count = list_.names->size();
    if (count > list_.n) {
      // A cycle among the edges is the earlier fault.
      fail_at_first_cycle(list_, list_.edges.size(), name_);
      fail(scanner_.line(), "the " + std::to_string(list_.n - 1) + " edges name " +
                                std::to_string(count) + " vertices, not the " +
                                std::to_string(list_.n) + " of one tree");
    }
  }

  [[noreturn]] void fail(long line, const std::string& what) { fail_at(name_, line, what); }

  // Reads one edge; false at the end of the input, where the next edge would
  // start.
  bool edge() {
    const TokenScanner::Number first = scanner_.next_word();
    if (first.status == Status::end) return false;
    const long line = first.line;
    const Vertex u = vertex(first);
    const Vertex v = vertex(scanner_.next_word());
    const TokenScanner::Number weight = scanner_.next_int32();
    if (weight.status != Status::ok) fail_number(name_, weight, "an edge weight");
    if (u == v) {
      fail(line, "edge " + list_.vertex_in_message(u) + "-" + list_.vertex_in_message(v) +
                     " joins a vertex to itself");
    }
    list_.edges.push_back({u, v, weight.value});
    list_.lines.add(line);
    if (list_.names->size() > list_.n) {
      // A cycle among the edges so far is the earlier fault.
      fail_at_first_cycle(list_, list_.edges.size() - 1, name_);
      fail(line, "the edges name more than the " + std::to_string(list_.n) +
                     " vertices the header gives, so they cannot form one tree");
    }
    return true;
  }

  // The vertex `token` names, made on the name's first appearance.
  Vertex vertex(const TokenScanner::Number& token) {
    if (token.status == Status::end) fail(token.line, "expected a vertex name, found end of file");
    if (token.status == Status::too_long) {
      const std::string most = std::to_string(TokenScanner::kMaxToken);
      fail(token.line, "expected a vertex name of at most " + most +
                           " bytes, found a token of more than " + most + " bytes starting " +
                           quoted_token(token.text));
    }
    const VertexId known = index_->find(token.text);
    if (known != 0) return known;
    if (rules_.utf8_only && !is_valid_utf8(token.text)) {
      fail(token.line, "vertex name " + quoted_token(token.text) +
                           " is not valid UTF-8, which JSON output cannot hold");
    }
    if (list_.names->size() == std::numeric_limits<VertexCount>::max()) {
      fail(token.line, "expected at most 2147483647 vertex names, found more");
    }
    list_.names->add(token.text);
    index_->added();
    return list_.names->size();
  }

  TokenScanner& scanner_;
  const std::string& name_;
  const NameRules& rules_;
  EdgeList list_;
  std::optional<NameIndex> index_;  // while the edges are read
};

}  // namespace

EdgeList read_named_edges(TokenScanner& scanner, const std::string& name, bool header,
                          const NameRules& rules) {
  return NamesReader(scanner, name, rules).read(header);
}

}  // namespace vorlin::internal

// The tokens of a few named edges, taken from the scanner before any of
// their names is looked up: the index's slots and names for a whole batch
// are then fetched from memory at once (name_index.hpp's prefetch), where
// one lookup after another waited on three cache misses each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "read/token_scanner.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal {

class EdgeBatch {
 public:
  static constexpr std::size_t kMost = 64;
  // A batch also ends once its names hold this many bytes: names may be of
  // 1 MiB each, and the batch's room is kept for the whole read.
  static constexpr std::size_t kMostBytes = std::size_t{1} << 20;

  struct Name {
    std::size_t at;
    std::size_t length;
    long line;
  };
  struct PendingEdge {
    Name u, v;
    Weight w;
  };

  // Where the batch stopped short: after `names` of its last edge's names
  // (0: before the edge; the last edge is then none of edges()), at `token`,
  // which is the end, a name too long, or a weight that is no number.
  struct Stop {
    int names = -1;  // -1: not stopped
    TokenScanner::Number token;
  };

  // Takes up to `most` edges (at most kMost), and stops at the first token
  // that ends one early. An edge stopped after a name or two is the last of
  // edges(), with only those names.
  void take(TokenScanner& scanner, std::size_t most) {
    bytes_.clear();
    edges_.clear();
    stop_ = {};
    using Status = TokenScanner::Number::Status;
    for (std::size_t k = 0; k < most && k < kMost && bytes_.size() < kMostBytes; ++k) {
      TokenScanner::Number token = scanner.next_word();
      if (token.status != Status::ok) return stopped(0, token);
      PendingEdge& edge = edges_.emplace_back();
      edge.u = kept(token);
      token = scanner.next_word();
      if (token.status != Status::ok) return stopped(1, token);
      edge.v = kept(token);
      token = scanner.next_int64();
      if (token.status != Status::ok) return stopped(2, token);
      edge.w = token.value;
    }
  }

  const std::vector<PendingEdge>& edges() const { return edges_; }
  const Stop& stop() const { return stop_; }
  std::string_view name(const Name& name) const { return {bytes_.data() + name.at, name.length}; }

 private:
  Name kept(const TokenScanner::Number& token) {
    const Name name{bytes_.size(), token.text.size(), token.line};
    bytes_.append(token.text);
    return name;
  }

  void stopped(int names, const TokenScanner::Number& token) { stop_ = {names, token}; }

  std::string bytes_;  // the names, one after another
  std::vector<PendingEdge> edges_;
  Stop stop_;
};

}  // namespace vorlin::internal

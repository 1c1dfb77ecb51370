// Which vertices may end a qualifying pair's path: every vertex (the
// question as asked), the leaves, or a list of the input's ids. The path
// between two ends may pass through any vertex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "util/message_text.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal {

struct EndSet {
  enum class Kind : std::uint8_t {
    every,   // no restriction
    leaves,  // the vertices of degree 1; in a tree of one vertex, that vertex
    listed,  // the ids of `listed`
  };
  Kind kind = Kind::every;
  // For Kind::listed: input ids in the order given, repeats allowed (named
  // trees: the names' ranks).
  std::vector<VertexId> listed;
};

// Thrown where listed[index] is no vertex of the tree: the caller names the
// place it came from (a file's line, an argument's index).
class UnknownEnd : public std::exception {
 public:
  explicit UnknownEnd(std::size_t at) : index(at) {}
  const char* what() const noexcept override { return "an end that the tree does not have"; }
  std::size_t index;
};

// What a fault says of an end the tree does not have, after its place.
inline std::string unknown_end_text(VertexId id) {
  return "the tree has no vertex " + std::to_string(id);
}
inline std::string unknown_end_text(std::string_view name) {
  return "the tree has no vertex " + quoted_token(name);
}

}  // namespace vorlin::internal

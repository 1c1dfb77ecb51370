/*
 * Turns a dense vertex index back into the input's wording for messages.
 */
#include "tree/edge_list.hpp"

#include "util/message_text.hpp"

namespace vorlin::internal {

std::string EdgeList::vertex_in_message(Vertex v) const {
  return names ? quoted_token(names->name(v)) : std::to_string(input_id(v));
}

}  // namespace vorlin::internal

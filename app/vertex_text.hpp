// A vertex as the answer writes it: its id in decimal, or, when the input
// names its vertices, its name: the name's bytes as they are in text, a JSON
// string in JSON (whose names the reader has checked to be UTF-8).
#pragma once

#include <string>
#include <string_view>

#include "tree/vertex_names.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal {

// Appends vertex `id` to `text`; `names` is null for numbered vertices. Id 0,
// no vertex (the "0 0" of no pair), is written as 0.
void append_vertex(std::string& text, VertexId id, const VertexNames* names, bool json);

// `bytes`, valid UTF-8, as a JSON string: in double quotes, with '"', '\' and
// the control characters U+0000 to U+001F and U+007F escaped.
void append_json_string(std::string& text, std::string_view bytes);

}  // namespace vorlin::internal

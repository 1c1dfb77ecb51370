// The answer of a question with --pairs, in text and in JSON: the listed
// pairs where the best pair alone stands without it.
#pragma once

#include <string>

#include "lib/outcome.hpp"
#include "tree/vertex_names.hpp"

namespace vorlin::internal {

// The text block: each listed pair on a line ("0 0" for none), followed by
// its path line with `path`; then the count line with `count`. No line
// break at the end.
void append_listed_block(std::string& text, const Outcome& outcome, bool path, bool count,
                         const VertexNames* names);

// JSON's ,"pairs":[[u,v],...] key, which follows "pair".
void append_json_pairs(std::string& text, const Outcome& outcome, const VertexNames* names);

// JSON's ,"paths":[[...],...] key, the listed pairs' paths in their order,
// which follows "path".
void append_json_paths(std::string& text, const Outcome& outcome, const VertexNames* names);

}  // namespace vorlin::internal

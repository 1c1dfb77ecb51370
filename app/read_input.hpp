// Reads and checks the input: a header "n NS NL" and n - 1 edges "u v w",
// all signed 32-bit decimal integers separated by any white space. Whatever
// follows the last edge is not read.
//
// The edges must form one tree that contains vertex 1 (for n = 1, the tree
// is vertex 1 alone). Vertex ids are any values from 1 to 2^31 - 1; the tree
// comes back with dense indices in depth-first pre-order from vertex 1, which
// is index 1 (relabel.hpp).
//
// Any fault throws a Failure naming the line, such as
//   vorlin.in:3: expected a vertex id, found "x"
#pragma once

#include <cstdint>
#include <string>

#include "app/token_scanner.hpp"
#include "search/tree.hpp"

namespace vorlin {

struct Input {
  std::int32_t n = 0;   // vertex count from the header
  std::int32_t NS = 0;  // required weight sum
  std::int32_t NL = 0;  // required edge count
  Tree tree;
};

// `name` is the file name used in messages; `size_hint`, the input's size in
// bytes when known, only sizes the first allocations.
Input parse_input(TokenScanner& scanner, const std::string& name, std::size_t size_hint = 0);

// Opens and reads `path`; a file that cannot be opened or read fails with
// the system's reason.
Input read_input_file(const std::string& path);

// Reads from the open descriptor `fd` (standard input, say), which stays
// open; `name` stands for it in messages.
Input read_input_fd(int fd, const std::string& name);

}  // namespace vorlin

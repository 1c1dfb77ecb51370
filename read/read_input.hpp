// Reads and checks the input: a header "n NS NL" and n - 1 edges "u v w",
// all signed 32-bit decimal integers separated by any white space. Whatever
// follows the last edge is not read.
//
// The edges must form one tree that contains vertex 1 (for n = 1, the tree
// is vertex 1 alone). Vertex ids are any values from 1 to 2^31 - 1; the tree
// comes back with dense indices in depth-first pre-order from vertex 1, which
// is index 1 (relabel.hpp).
//
// Memory follows the bytes read, never the counts the header promises. Any
// fault throws a Failure naming the line, such as
//   vorlin.in:3: expected a vertex id, found "x"
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/line_steps.hpp"
#include "app/token_scanner.hpp"
#include "search/tree.hpp"

namespace vorlin {

// The input as the search takes it.
struct Input {
  std::int32_t n = 0;   // vertex count from the header
  std::int32_t NS = 0;  // required weight sum
  std::int32_t NL = 0;  // required edge count
  Tree tree;
};

// The input as read: the header, and n - 1 edges each checked on its own
// (ids at least 1, no loop, no more vertices than n), their ends numbered
// densely as they appear (tree.edges, tree.id_of), with the line each starts on.
struct EdgeList {
  std::int32_t n = 0;
  std::int32_t NS = 0;
  std::int32_t NL = 0;
  Tree tree;
  LineSteps lines;
  long last_line = 1;  // of the last token read
};

// Reads the header and the edges; `name` is the file name used in messages.
EdgeList read_edges(TokenScanner& scanner, const std::string& name);

// read_edges, then build_search_tree (build_tree.hpp), on `threads` threads
// where that pays. Has no effect on the process beyond the memory it returns.
Input parse_input(TokenScanner& scanner, const std::string& name, int threads = 1);

// Told, after each read from the file, the bytes read so far and the size
// the file has, as the system gives it (0 for a stream): a size that a
// sparse file can claim for the asking.
using ReadProgress = std::function<void(std::uint64_t bytes_read, std::uint64_t file_size)>;

// Reads `fd`, an open file or stream, from its offset, as `name` (which
// messages use); a read error fails with the system's reason. A large regular
// file is read on `threads` threads (parallel_read.hpp), with the same result.
Input read_input_fd(int fd, const std::string& name, const ReadProgress& progress = {},
                    int threads = 1);

// Opens and reads `path`; a file that cannot be opened or read fails with
// the system's reason.
Input read_input_file(const std::string& path, const ReadProgress& progress = {}, int threads = 1);

}  // namespace vorlin

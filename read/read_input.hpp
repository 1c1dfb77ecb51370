// Reads and checks the input: a header "n NS NL" and n - 1 edges "u v w",
// all signed 32-bit decimal integers separated by any white space. Whatever
// follows the last edge is not read.
//
// Each edge is checked on its own here; that the edges form one tree that
// contains vertex 1 is build_tree's to check (tree/build_tree.hpp), and so
// is a cycle among the edges before one that names too many vertices: the
// reader stops there and hands the edges on with that fault
// (EdgeList::too_many_vertices). Of tree/, read/ includes only the plain
// types of the edges as read: edge_list.hpp, fill_vector.hpp, line_steps.hpp
// and vertex_names.hpp. Vertex ids are any values from 1 to 2^31 - 1; they
// come back numbered densely as they appear.
//
// Memory follows the bytes read, never the counts the header promises. Any
// fault throws a Failure naming the line, such as
//   vorlin.in:3: expected a vertex id, found "x"
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "read/read_names.hpp"
#include "read/token_scanner.hpp"
#include "tree/edge_list.hpp"
#include "util/message_text.hpp"  // quoted_token, for the reader's callers' faults

namespace vorlin::internal {

// Reads the header and the edges; `name` is the file name used in messages.
// Has no effect on the process beyond the memory it returns. Without
// `header`, the input is the edges alone, up to the end of the file: n is one
// more than their number (at least one), NS and NL are 0, and the tree need
// not hold vertex 1, the search starting at the first vertex named.
EdgeList read_edges(TokenScanner& scanner, const std::string& name, bool header = true);

// Fails at `number`'s line of `name`: "expected WHAT, found ..." for a token
// that is not a 32-bit number, or the end.
[[noreturn, gnu::cold]] void fail_number(const std::string& name,
                                         const TokenScanner::Number& number, const char* what);

// Told, after each read from the file, the bytes read so far and the size
// the file has, as the system gives it (0 for a stream): a size that a
// sparse file can claim for the asking.
using ReadProgress = std::function<void(std::uint64_t bytes_read, std::uint64_t file_size)>;

// Reads `fd`, an open file or stream, from its offset, as `name` (which
// messages use); a read error fails with the system's reason. A large regular
// file is read on `threads` threads (parallel_read.hpp), with the same result.
// With `names`, the vertices are names (read_names.hpp); a large regular file
// of them is read on `threads` threads (parallel_names.hpp), one included.
EdgeList read_input_fd(int fd, const std::string& name, const ReadProgress& progress = {},
                       int threads = 1, bool header = true, const NameRules* names = nullptr);

// Opens `path` for reading, or fails with the system's reason.
int open_input(const std::string& path);

// Opens and reads `path`; a file that cannot be opened or read fails with
// the system's reason.
EdgeList read_input_file(const std::string& path, const ReadProgress& progress = {},
                         int threads = 1, bool header = true, const NameRules* names = nullptr);

}  // namespace vorlin::internal

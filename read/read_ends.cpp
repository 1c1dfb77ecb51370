#include "read/read_ends.hpp"



#include "read/fd_scanner.hpp"
#include "read/read_input.hpp"
#include "util/failure.hpp"
#include "util/file_descriptor.hpp"

namespace vorlin::internal {

using Status = TokenScanner::Number::Status;

ListedEnds read_ends(TokenScanner& scanner, const std::string& name, bool names) {
  ListedEnds ends;
  for (;;) {
    const TokenScanner::Number token = names ? scanner.next_word() : scanner.next_int32();
    if (token.status == Status::end) break;
    if (token.status != Status::ok) {
      fail_number(name, token, names ? "a vertex name" : "a vertex id");
    }
    if (names) {
      ends.names.emplace_back(token.text);
    } else {
      ends.ids.push_back(static_cast<VertexId>(token.value));
    }
    ends.lines.push_back(token.line);
  }
  return ends;
}

ListedEnds read_ends_fd(int fd, const std::string& name, bool names) {
  TokenScanner scanner = fd_scanner(fd, name);
  return read_ends(scanner, name, names);
}

ListedEnds read_ends_file(const std::string& path, bool names) {
  const FileDescriptor file(open_input(path));
  return read_ends_fd(file.get(), path, names);
}

}  // namespace vorlin::internal

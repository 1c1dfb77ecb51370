/*
 * Parses three numbers in turn out of a single read at the given offset, giving up with nullopt at
 * the first doubt.
 */
#include "read/plain_head.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

#include "read/parse_int.hpp"
#include "read/white_space.hpp"
#include "util/file_descriptor.hpp"

namespace vorlin::internal {

std::optional<PlainHead> read_plain_head(int fd, std::uint64_t offset) {
  constexpr std::size_t kHead = std::size_t{1} << 16;
  std::vector<char> head(kHead);
  const std::int64_t read = read_fully_at(fd, head.data(), kHead, offset);
  if (read < 0) return std::nullopt;
  const auto got = static_cast<std::size_t>(read);
  // A file with exactly 65,536 bytes left counts as going on, so a third number touching its end
  // is refused.
  const bool whole_file = got < kHead;
  PlainHead header{};
  long line = 1;
  std::size_t at = 0;
  for (int k = 0; k < 3; ++k) {
    for (; at < got && is_space_fast(head[at]); ++at) line += head[at] == '\n';
    const std::size_t start = at;
    while (at < got && !is_space_fast(head[at])) ++at;
    // A token that reaches the end of what was read may go on past it.
    if (at == start || (at == got && !whole_file)) return std::nullopt;
    const std::string_view token(head.data() + start, at - start);
    std::int32_t narrow = 0;
    const Parsed parsed =
        k == 1 ? parse_int64(token, header.values[k]) : parse_int32(token, narrow);
    if (parsed != Parsed::ok) return std::nullopt;
    if (k != 1) header.values[k] = narrow;
  }
  header.line = line;
  header.end = at;
  header.read = got;
  return header;
}

}  // namespace vorlin::internal

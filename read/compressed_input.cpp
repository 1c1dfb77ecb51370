/*
 * Tells compressed input by matching its first bytes against a table of magics. compression_of
 * asks for a whole magic and may_be_compressed for one begun but not finished, both through
 * matches_so_far. fail_if_compressed uses the two together to decide how long the scanner goes on
 * reading, then compression_of alone to judge the bytes it got.
 */
#include "read/compressed_input.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "util/failure.hpp"
#include "util/message_text.hpp"

namespace vorlin::internal {
namespace {

struct Magic {
  Compression compression;
  std::string_view bytes;
  // bzip2's fourth byte is its block size, '1' to '9': a range, not a byte.
  bool ends_in_a_digit_from_1;
};

using namespace std::string_view_literals;

// The sv suffix takes the length from the literal, so the NUL that ends the xz magic is part of
// it.
constexpr std::array kMagics = {
    Magic{{"gzip"}, "\x1f\x8b"sv, false},
    Magic{{"bzip2"}, "BZh"sv, true},
    Magic{{"xz"}, "\xfd\x37\x7a\x58\x5a\x00"sv, false},
    Magic{{"zstd"}, "\x28\xb5\x2f\xfd"sv, false},
};

std::size_t magic_length(const Magic& magic) {
  return magic.bytes.size() + (magic.ends_in_a_digit_from_1 ? 1 : 0);
}

// Whether the first min(head, magic) bytes of `head` match `magic`.
bool matches_so_far(const Magic& magic, std::string_view head) {
  // An empty head matches every magic so far, so may_be_compressed is true before any byte is in.
  const std::size_t fixed = std::min(head.size(), magic.bytes.size());
  if (head.substr(0, fixed) != magic.bytes.substr(0, fixed)) return false;
  // "BZh" alone still matches, its digit yet to come; "BZh9" matches in full and "BZh0" does not.
  if (!magic.ends_in_a_digit_from_1 || head.size() <= magic.bytes.size()) return true;
  const char digit = head[magic.bytes.size()];
  return digit >= '1' && digit <= '9';
}

}  // namespace

const Compression* compression_of(std::string_view head) {
  for (const Magic& magic : kMagics) {
    if (head.size() >= magic_length(magic) && matches_so_far(magic, head)) {
      return &magic.compression;
    }
  }
  return nullptr;
}

bool may_be_compressed(std::string_view head) {
  for (const Magic& magic : kMagics) {
    if (head.size() < magic_length(magic) && matches_so_far(magic, head)) return true;
  }
  return false;
}

void fail_if_compressed(TokenScanner& scanner, const std::string& name, std::string_view path) {
  const std::string_view head = scanner.head([](std::string_view held) {
    return compression_of(held) == nullptr && may_be_compressed(held);
  });
  // Reading may have stopped on a whole magic, on a mismatch or at the end of the input, so the
  // bytes are judged again.
  const Compression* const compression = compression_of(head);
  if (compression == nullptr) return;
  const std::string format(compression->format);
  fail_about(name, "compressed data (" + format + "); decompress it first: " + format + " -dc " +
                       (path.empty() ? std::string("FILE") : shell_word(path)) + " | vorlin -");
}

}  // namespace vorlin::internal

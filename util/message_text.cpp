#include "util/message_text.hpp"

#include <algorithm>
#include <cstdio>

#include "util/utf8.hpp"

namespace vorlin::internal {
namespace {

bool is_control_byte(unsigned char c) {
  return c < 0x20 || c == 0x7f;
}

bool needs_hex(unsigned char c) {
  return c < 0x20 || c >= 0x7f;
}

void append_hex(std::string& out, unsigned char c) {
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02x", c);
  out += hex;
}

// Bytes of a path that no POSIX shell, nor zsh, reads as anything but
// themselves, wherever they stand in a word ('=' and '~' do at its start).
bool is_shell_plain(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '/' || c == '-' || c == '+' || c == ',' || c == ':' || c == '@' ||
         c == '%';
}

}  // namespace

bool prints_as_is(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      if (is_control_byte(c)) return false;
      ++p;
      continue;
    }
    // A byte that a terminal in a one-byte encoding may take as a control
    // (0x9b starts an escape sequence there) is never part of valid UTF-8
    // on its own: invalid UTF-8 is quoted. U+0080 to U+009F are controls.
    const std::ptrdiff_t length = utf8_sequence_length(p, end);
    if (length == 0 || (c == 0xc2 && p[1] < 0xa0)) return false;
    p += length;
  }
  return true;
}

std::string quoted(std::string_view text, std::size_t shown) {
  std::string out = "\"";
  const std::size_t count = std::min(text.size(), shown);
  for (std::size_t i = 0; i < count; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (needs_hex(c)) {
      append_hex(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > count) out += "...";
  return out + "\"";
}

std::string quoted_token(std::string_view token) {
  // A token in a message is cut short after this many bytes.
  constexpr std::size_t kShown = 40;
  return quoted(token, kShown);
}

std::string out_of_range_text(std::string_view what, std::int64_t low, std::int64_t high,
                              std::string_view found) {
  std::string text = "expected ";
  text += what;
  text += " from " + std::to_string(low) + " to " + std::to_string(high) + ", found ";
  text += found;
  return text;
}

std::string name_in_message(std::string_view name) {
  return prints_as_is(name) ? std::string(name) : quoted(name);
}

std::string argument_in_message(std::string_view argument) {
  if (!prints_as_is(argument)) return quoted(argument);
  std::string out(1, '\'');
  out.append(argument);
  return out += '\'';
}

std::string shell_word(std::string_view path) {
  std::string word = path.starts_with('-') ? "./" : "";
  if (!path.empty() && std::all_of(path.begin(), path.end(), [](char c) {
        return is_shell_plain(static_cast<unsigned char>(c));
      })) {
    return word.append(path);
  }
  if (prints_as_is(path)) {
    word += '\'';
    for (const char c : path) {
      if (c == '\'') {
        word += "'\\''";
      } else {
        word += c;
      }
    }
    return word + '\'';
  }
  word += "$'";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\'' || c == '\\') {
      word += '\\';
      word += c;
    } else if (needs_hex(byte)) {
      append_hex(word, byte);
    } else {
      word += c;
    }
  }
  return word + '\'';
}

}  // namespace vorlin::internal

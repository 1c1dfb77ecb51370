/*
 * Appends to the caller's string, picking digits, a name's raw bytes or a JSON string escaped byte
 * by byte.
 */
#include "app/vertex_text.hpp"

#include <charconv>
#include <cstdio>

namespace vorlin::internal {

void append_json_string(std::string& text, std::string_view bytes) {
  text += '"';
  for (const char c : bytes) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and wrongly escaped as
    // below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        text += "\\\"";
        break;
      case '\\':
        text += "\\\\";
        break;
      case '\n':
        text += "\\n";
        break;
      case '\t':
        text += "\\t";
        break;
      case '\r':
        text += "\\r";
        break;
      default:
        if (byte < 0x20 || byte == 0x7f) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", byte);
          text += escape;
        } else {
          text += c;
        }
    }
  }
  text += '"';
}

void append_vertex(std::string& text, VertexId id, const VertexNames* names, bool json) {
  if (names == nullptr || id == 0) {
    // to_chars writes no NUL, so the end pointer it returns bounds the append.
    char number[16];
    text.append(number, std::to_chars(number, number + sizeof number, id).ptr);
  } else if (json) {
    append_json_string(text, names->name(id));
  } else {
    text += names->name(id);
  }
}

}  // namespace vorlin::internal

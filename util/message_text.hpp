// How text the program does not control (tokens of the input, file names,
// command-line arguments) appears in its messages: every message stays on
// one line, and no byte of such text reaches the terminal as a control.
//
// The one rule: text that is valid UTF-8 and holds no control character
// (below 0x20, 0x7f, or U+0080 to U+009F) prints as it is wherever it may;
// anything else is quoted, with each byte below 0x20 or from 0x7f on
// written as \xNN. Tokens are always quoted, being the program's evidence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlin::internal {

// Whether `text` may print as it is.
bool prints_as_is(std::string_view text);

// `text` in double quotes, '"' and '\' escaped with '\', and each byte below
// 0x20 or from 0x7f on as \xNN; cut after `shown` bytes with "...".
std::string quoted(std::string_view text, std::size_t shown = std::string_view::npos);

// A token of the input as messages show it: quoted, cut short when long.
std::string quoted_token(std::string_view token);

// A value found outside the range a quantity takes, as the reader words it
// for a number it cannot take: "expected WHAT from LOW to HIGH, found FOUND".
std::string out_of_range_text(std::string_view what, std::int64_t low, std::int64_t high,
                              std::string_view found);

// A file name in a message: as it is when it may print so, else quoted.
std::string name_in_message(std::string_view name);

// A command-line argument in a message: in single quotes, as getopt's own
// messages have it, when it may print as it is, else quoted.
std::string argument_in_message(std::string_view argument);

// `path` as one word that bash, zsh or ksh reads back as the same bytes, for a
// command line the user may copy: as it is when it holds nothing the shell
// treats specially, in single quotes when it prints as it is, else in $'...'
// with the bytes that may not print as \xNN. A relative path that starts
// with '-' gets "./" ahead, so that no tool takes it for an option.
std::string shell_word(std::string_view path);

}  // namespace vorlin::internal

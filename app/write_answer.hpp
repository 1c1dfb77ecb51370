// Writes the answer's text (answer_text.hpp): to a file that is created or
// replaced only now, once the input has been read and checked, or to an open
// descriptor such as standard output.
#pragma once

#include <string>
#include <string_view>

namespace vorlin::internal {

// Makes the file at `path` hold `text` alone, or fails with the system's
// reason, `path` naming it in the message.
//
// A regular file, or one that does not exist yet, is replaced whole: the text
// goes to a new file beside it (the end of a chain of symbolic links, which
// are kept), which takes the old one's permission bits and owner and is then
// renamed over it. A kill or a failed write at any moment leaves either the
// old file or the new one, never a mix; a failed write, or any signal during
// it whose default action ends the process (all but SIGKILL, which no
// handler catches), removes the new one.
// Anything else (a FIFO, a device, /dev/stdout), and a file in a directory
// that takes no new file, is written in place: emptied first, so that a
// stopped write leaves at most the start of the new answer and never old
// bytes after it; a failed write leaves a regular file empty.
void write_answer(const std::string& path, std::string_view text);

// Writes `text` where `fd` stands, which stays open; `name` stands for it in
// messages.
void write_answer_fd(int fd, std::string_view text, const std::string& name);

}  // namespace vorlin::internal

#include "app/write_answer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>

#include "util/failure.hpp"
#include "util/file_descriptor.hpp"

namespace vorlin {
std::string answer_text(std::pair<std::int32_t, std::int32_t> answer,
                        const std::vector<std::int32_t>* path, std::optional<std::uint64_t> count) {
  char pair[32];
  const int length = std::snprintf(pair, sizeof pair, "%d %d", answer.first, answer.second);
  std::string text(pair, static_cast<std::size_t>(length));
  char number[24];
  if (path != nullptr) {
    text += '\n';
    // A path may hold millions of ids: room for the longest first.
    text.reserve(text.size() + path->size() * 11);
    for (std::size_t i = 0; i < path->size(); ++i) {
      if (i > 0) text += ' ';
      text.append(number, std::to_chars(number, number + sizeof number, (*path)[i]).ptr);
    }
  }
  if (count) {
    text += '\n';
    text.append(number, std::to_chars(number, number + sizeof number, *count).ptr);
  }
  return text;
}

void write_answer(const std::string& path, std::string_view text) {
  const off_t length = static_cast<off_t>(text.size());
  // Opening with O_TRUNC makes the file system release the old answer's block
  // and take a new one, through its journal, a measurable share of a small
  // run (bench/README.md). Writing over the old answer and cutting the file
  // to the new one's length ends the same, and needs no cut at all when the
  // two are as long.
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  if (file.get() < 0) fail_system(path, errno);
  struct stat info {};
  const bool regular = ::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode);
  if (const int write_errno = write_fully(file.get(), text); write_errno != 0) {
    // No mix of the old answer and part of the new one is left behind. The
    // write's fault is the one reported, whether or not the cut succeeds.
    const bool cut = regular && ::ftruncate(file.get(), 0) == 0;
    static_cast<void>(cut);
    fail_system(path, write_errno);
  }
  if (regular && info.st_size > length && ::ftruncate(file.get(), length) != 0) {
    fail_system(path, errno);
  }
  if (::close(file.release()) != 0) fail_system(path, errno);
}

void write_answer_fd(int fd, std::string_view text, const std::string& name) {
  if (const int write_errno = write_fully(fd, text); write_errno != 0) {
    fail_system(name, write_errno);
  }
}

}  // namespace vorlin

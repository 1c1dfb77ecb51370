// Compressed data given where the tree's text belongs, told by the magic
// bytes at the very start of the input. No tree's text can start so (a tree
// starts with white space, a sign or a digit), so no input that could be
// read is refused; one that is gets one line naming the format and the
// command that decompresses it, instead of its first bytes as a bad token.
#pragma once

#include <string>
#include <string_view>

#include "read/token_scanner.hpp"

namespace vorlin::internal {

struct Compression {
  // The format's name, which is also that of the program whose -dc writes
  // the data decompressed: "gzip", "bzip2", "xz", "zstd".
  std::string_view format;
};

// The format whose whole magic `head` starts with, or nullptr. Fewer bytes
// than the magic, though they match as far as they go, are no compressed
// data: they are taken as the text they are, and refused as such.
const Compression* compression_of(std::string_view head);

// Whether more bytes after `head` could still make it a magic: it is a
// proper prefix of one.
bool may_be_compressed(std::string_view head);

// Before the first token: fails with
//   NAME: compressed data (gzip); decompress it first: gzip -dc PATH | vorlin -
// when the stream starts with compressed data. `path` is the file as the
// shell names it; empty for a stream, which FILE then stands for. Reads
// only as long as the bytes in could still be a magic, so that a pipe that
// has sent a whole tree is not waited on for more.
void fail_if_compressed(TokenScanner& scanner, const std::string& name, std::string_view path);

}  // namespace vorlin::internal

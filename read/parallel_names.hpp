// Reads a large regular file whose vertices are named (vorlin --names), with
// its header, on several threads, for the input nearly every such file is:
// all n - 1 edges present, names of at most TokenScanner::kMaxToken bytes,
// plain 32-bit weights, no edge from a vertex to itself, no more than n names
// (and, when JSON output asks for it, every name valid UTF-8). Anything else
// makes it give up, and the caller reads the file again from the start on
// one thread (read_names.hpp), which names the first fault as it always has.
// What it gives is what that reader gives: the same edges, lines, names and
// ids.
//
// The file is read with pread(2) in windows of a few slices per thread; each
// window is cut at white space into a range for each slice, whose tokens and
// line breaks are counted on the team, so that each range knows its first
// token and line. Each thread then parses its ranges, a batch of names at a
// time, into one table of names shared by the team (shared_name_index.hpp),
// which holds each name of up to 8 bytes in its slot, and a longer one in a
// record that the thread that found it first writes to blocks of its own
// (name_blocks.hpp); an edge's ends take the ids of their names' slots. Once
// every window is read, the distinct names are sorted on the team by their
// first bytes (prefix_radix_sort.hpp), and the ids become the names' ranks,
// as the sequential reader numbers them (name_ranks.hpp). No edge keeps the
// bytes of its names: memory beyond the edges is the table's 16-byte slots,
// which the sort then takes for its scratch and the ranks, the long names,
// and the sort's entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "read/read_input.hpp"
#include "read/read_names.hpp"

namespace vorlin::internal {

// The named edges of `fd`, a regular file, from `offset` on, read on
// `threads` threads in windows of slices of `slice` bytes; nullopt when the
// input is not the common case above, or a read fails. `progress` is told
// after each window. Leaves the file's offset alone.
std::optional<EdgeList> read_named_edges_parallel(int fd, std::uint64_t offset, int threads,
                                                  std::size_t slice, const NameRules& rules,
                                                  const ReadProgress& progress = {});

}  // namespace vorlin::internal

// Small helpers shared by the tests: edge lists from literal ones, scanners
// over strings, and running the built program in a scratch directory (the
// search's trees are built_trees.hpp's).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tree/edge_list.hpp"

namespace vorlin::internal::test {

// Whether the tests run under a sanitizer's runtime, which reserves
// terabytes of address space, and under the thread sanitizer's, which also
// maps and opens files and starts threads of its own.
#if defined(__has_feature)
#define VORLIN_TEST_FEATURE(name) __has_feature(name)
#else
#define VORLIN_TEST_FEATURE(name) 0
#endif
inline constexpr bool kUnderThreadSanitizer =
#if defined(__SANITIZE_THREAD__) || VORLIN_TEST_FEATURE(thread_sanitizer)
    true;
#else
    false;
#endif
inline constexpr bool kUnderSanitizer =
#if defined(__SANITIZE_ADDRESS__) || VORLIN_TEST_FEATURE(address_sanitizer)
    true;
#else
    kUnderThreadSanitizer;
#endif

// Edges {u, v, w} on ids 1..n whose dense indices equal the ids, starting
// at 1, as a reader that mapped its ids would hand them on.
EdgeList edge_list_of(std::int32_t n, const std::vector<std::array<std::int32_t, 3>>& edges);

// The input file of a chain 1-2-...-1,000,000 (ids in order along it, edges
// shuffled) whose query is the whole chain: the answer is "1 1000000".
// Walks as deep as the tree is tall show any dependence on the process stack.
std::string million_vertex_chain();

// Edge lines that lie far apart: repeats, steps past 2^32 and of exactly
// 2^32 - 1 and 2^32 - 2, and one at 2^62, for the line bookkeeping.
inline const std::vector<long> kFarApartLines = {2,
                                                 3,
                                                 3,
                                                 (1L << 32) + 9,
                                                 (1L << 32) + 10,
                                                 (1L << 33) + 5,
                                                 (1L << 33) + 5 + 4294967295L,
                                                 (1L << 33) + 5 + 4294967295L + 4294967294L,
                                                 (1L << 62)};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view text);

// A fresh directory, removed with everything in it at the end of the test.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// `text` in a file "vorlin.in" of a scratch directory, open for reading
// until the end of the test.
class InputFile {
 public:
  explicit InputFile(std::string_view text);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  int fd() const { return fd_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  ScratchDir dir_;
  std::filesystem::path path_;
  int fd_ = -1;
};

struct Run {
  int status;  // exit status, or -1 when the program did not exit normally
  std::string err;
  std::string out;
};

// Limits a run of the program is started under, besides its stack's.
struct RunLimits {
  std::optional<std::uint64_t> address_space;  // bytes (RLIMIT_AS)
  // Of its user (RLIMIT_NPROC), run as kLimitedUser: a user no other
  // process runs as, whose count of threads is the run's alone.
  std::optional<std::uint64_t> processes;
};
inline constexpr unsigned kLimitedUser = 64999;

// Runs the built program in `dir` with `args` under an 8 MiB stack limit and
// `limits`, and collects its standard output and error. Standard input is a
// pipe that carries `input`, or /dev/null when there is none. Status 126:
// the limits could not be set, or root could not become kLimitedUser.
Run run_vorlin(const ScratchDir& dir, const std::vector<std::string>& args = {},
               const std::optional<std::string>& input = std::nullopt,
               const RunLimits& limits = {});

}  // namespace vorlin::internal::test

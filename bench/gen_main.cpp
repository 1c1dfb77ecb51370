// vorlin-gen: writes a generated input file to standard output.
//
//   vorlin-gen SHAPE N [--weights MIN MAX] [--seed K] [--query NS NL]
//              [--scatter-ids] [--threads T]
//
// Without --query the query is planted on the path between two random
// vertices. SHAPE is one of: random path star caterpillar binary broom deep
// short_paths. N runs from 1 to 2147483647: the tree is written as it is
// made, in memory that does not grow with N, on T threads (default: 4, or
// fewer processors); the text is the same on any number.
#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tree_gen.hpp"

namespace {

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: vorlin-gen SHAPE N [--weights MIN MAX] [--seed K] [--query NS NL] "
               "[--scatter-ids] [--threads T]\n");
  std::exit(2);
}

long long to_number(const char* text) {
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0') usage();
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vorlin::gen;
  // Threads that wait for their turn to write sleep: spinning ones, on a
  // busy machine, took the cores the runs are made on (as in the program).
  setenv("OMP_WAIT_POLICY", "PASSIVE", 0);
  // Four make text faster than the disk takes it (1.5 GB/s to /tmp, 10^8
  // random vertices); more only wait for their turns, and on a busy
  // machine, behind a thread that lost its core, stalled to a third of
  // one thread's speed.
  omp_set_num_threads(std::min(4, omp_get_max_threads()));
  if (argc < 3) usage();
  const auto shape = shape_from_name(argv[1]);
  const long long n = to_number(argv[2]);
  if (!shape || n < 1 || n > INT32_MAX) usage();
  long long wmin = 0, wmax = 100, seed = 1;
  bool given_query = false, scatter = false;
  Query query{0, 1};
  for (int i = 3; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--weights" && i + 2 < argc) {
      wmin = to_number(argv[++i]);
      wmax = to_number(argv[++i]);
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = to_number(argv[++i]);
    } else if (arg == "--query" && i + 2 < argc) {
      query.NS = static_cast<std::int32_t>(to_number(argv[++i]));
      query.NL = static_cast<std::int32_t>(to_number(argv[++i]));
      given_query = true;
    } else if (arg == "--threads" && i + 1 < argc) {
      const long long threads = to_number(argv[++i]);
      if (threads < 1 || threads > 1024) usage();
      omp_set_num_threads(static_cast<int>(threads));
    } else if (arg == "--scatter-ids") {
      scatter = true;
    } else {
      usage();
    }
  }
  if (wmin > wmax || wmin < INT32_MIN || wmax > INT32_MAX) usage();
  const StreamedTree tree(*shape, static_cast<std::int32_t>(n), static_cast<std::int32_t>(wmin),
                          static_cast<std::int32_t>(wmax), static_cast<std::uint64_t>(seed),
                          scatter);
  if (!given_query) {
    if (auto planted = tree.planted_query()) query = *planted;
  }
  // Not through std::cout, which took seconds over a 10M-vertex tree.
  return write_input(tree, query, stdout) ? 0 : 1;
}

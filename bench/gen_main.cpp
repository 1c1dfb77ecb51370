// vorlin-gen: writes a generated input file to standard output.
//
//   vorlin-gen SHAPE N [--weights MIN MAX] [--seed K] [--query NS NL]
//              [--scatter-ids] [--names] [--threads T] [--questions K FILE]
//
// Without --query the query is planted on the path between two random
// vertices. --questions writes K questions of the same tree to FILE, one
// "NS NL" a line for vorlin --queries: every other one planted on a random
// path, the rest random (NL from 1 to 64, NS within NL times the weights). SHAPE is one of: random
// path star caterpillar binary broom deep short_paths. --names names each vertex "v" and its id
// (vorlin --names). MIN and MAX are any 64-bit numbers. A planted or random NS stays within 32 bits
// while both do, as it always has, and within 64 bits otherwise: a path whose sum leaves that range
// is not planted, and another is drawn. N runs from 1 to 2147483647: the tree is written as it is
// made, in memory that does not grow with N, on T threads (default: 4, or
// fewer processors); the text is the same on any number.
#include <omp.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "tree_gen.hpp"

namespace {

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: vorlin-gen SHAPE N [--weights MIN MAX] [--seed K] [--query NS NL] "
               "[--scatter-ids] [--names] [--threads T] [--questions K FILE]\n");
  std::exit(2);
}

long long to_number(const char* text) {
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || errno == ERANGE) usage();
  return value;
}

// A random NS for `len` edges: within len times the weights, and within
// the range a planted sum keeps to (vorlin::gen::plantable).
long long random_sum(const vorlin::gen::StreamedTree& tree, long long len, long long wmin,
                     long long wmax, std::mt19937_64& rng) {
  using vorlin::gen::Sum;
  const auto clamped = [](Sum x, Sum high) {
    return static_cast<long long>(std::clamp(x, -high - 1, high));
  };
  // The bounds are cut to 64 bits, which those of 32-bit weights never leave.
  const long long sum = std::uniform_int_distribution<long long>(
      clamped(Sum{wmin} * len, INT64_MAX), clamped(Sum{wmax} * len, INT64_MAX))(rng);
  return clamped(sum, tree.narrow_weights() ? INT32_MAX : INT64_MAX);
}

// The questions of --questions, drawn from `seed`: see the top of the file.
bool write_questions(const vorlin::gen::StreamedTree& tree, long long count, long long wmin,
                     long long wmax, std::uint64_t seed, const char* name) {
  std::FILE* out = std::fopen(name, "w");
  if (out == nullptr) return false;
  std::mt19937_64 rng(seed ^ 0x9e3779b97f4a7c15u);
  const auto vertex = [&] {
    return static_cast<std::int32_t>(rng() % static_cast<std::uint64_t>(tree.vertex_count()));
  };
  for (long long k = 0; k < count; ++k) {
    std::optional<vorlin::gen::PathFact> planted;
    for (int attempt = 0; k % 2 == 0 && tree.vertex_count() >= 2 && attempt < 20; ++attempt) {
      const std::int32_t a = vertex();
      const std::int32_t b = vertex();
      if (a == b) continue;
      planted = tree.path(a, b);
      if (planted && vorlin::gen::plantable(planted->sum, tree.narrow_weights())) break;
      planted.reset();
    }
    long long sum = 0;
    long long len = 0;
    if (planted) {
      sum = static_cast<long long>(planted->sum);
      len = planted->len;
    } else {
      len = 1 + static_cast<long long>(rng() % 64);
      sum = random_sum(tree, len, wmin, wmax, rng);
    }
    std::fprintf(out, "%lld %lld\n", sum, len);
  }
  return std::fclose(out) == 0;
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
  bool given_query = false, scatter = false, names = false;
  long long question_count = 0;
  const char* question_file = nullptr;
  Query query{0, 1};
  for (int i = 3; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--weights" && i + 2 < argc) {
      wmin = to_number(argv[++i]);
      wmax = to_number(argv[++i]);
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = to_number(argv[++i]);
    } else if (arg == "--query" && i + 2 < argc) {
      query.NS = to_number(argv[++i]);
      query.NL = static_cast<std::int32_t>(to_number(argv[++i]));
      given_query = true;
    } else if (arg == "--threads" && i + 1 < argc) {
      const long long threads = to_number(argv[++i]);
      if (threads < 1 || threads > 1024) usage();
      omp_set_num_threads(static_cast<int>(threads));
    } else if (arg == "--questions" && i + 2 < argc) {
      question_count = to_number(argv[++i]);
      question_file = argv[++i];
      if (question_count < 1) usage();
    } else if (arg == "--scatter-ids") {
      scatter = true;
    } else if (arg == "--names") {
      names = true;
    } else {
      usage();
    }
  }
  if (wmin > wmax) usage();
  const StreamedTree tree(*shape, static_cast<std::int32_t>(n), wmin, wmax,
                          static_cast<std::uint64_t>(seed), scatter);
  if (question_file != nullptr &&
      !write_questions(tree, question_count, wmin, wmax, static_cast<std::uint64_t>(seed),
                       question_file)) {
    std::fprintf(stderr, "vorlin-gen: cannot write %s\n", question_file);
    return 1;
  }
  if (!given_query) {
    if (auto planted = tree.planted_query()) query = *planted;
  }
  // Not through std::cout, which took seconds over a 10M-vertex tree.
  return write_input(tree, query, stdout, names) ? 0 : 1;
}

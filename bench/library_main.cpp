// vorlin-library-bench FILE [THREADS] [--prepare-heap] [--again N]: the
// library's cost for a tree already in memory, beside the program's whole
// run on FILE. Reads FILE's header and edges into three columns (not
// timed), then times Tree::from_edges on them and one answer() of the
// header's question, as a binding that hands over arrays would call them,
// then N more answers of it on the same tree, and prints
//   build MS answer MS [again MS ...] pair U V
// THREADS: 0 (the default) for one per processor. --prepare-heap calls
// vorlin::prepare_heap first, as the program sets its own heap up. A later
// answer that differs from the first is a fault (status 1).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <vorlin/vorlin.hpp>

namespace {

struct Columns {
  long long n = 0;
  long long sum = 0;
  int edges = 0;
  std::vector<vorlin::VertexId> u, v;
  std::vector<vorlin::Weight> w;
};

// The file's numbers in order, read at once: fscanf took seconds a round at
// 10^7 edges. Signs and decimal digits alone, as the bench's files hold.
std::vector<long long> numbers_of(const char* path) {
  std::vector<long long> numbers;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return numbers;
  std::string text;
  char block[1 << 16];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;)
    text.append(block, got);
  std::fclose(file);
  for (std::size_t i = 0; i < text.size();) {
    while (i < text.size() && text[i] != '-' && (text[i] < '0' || text[i] > '9')) ++i;
    if (i == text.size()) break;
    const bool negative = text[i] == '-';
    if (negative) ++i;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      value = 10 * value + (text[i] - '0');
    numbers.push_back(negative ? -value : value);
  }
  return numbers;
}

bool read_columns(const char* path, Columns& columns) {
  const std::vector<long long> numbers = numbers_of(path);
  if (numbers.size() < 6) return false;
  columns.n = numbers[0];
  columns.sum = numbers[1];
  columns.edges = static_cast<int>(numbers[2]);
  for (std::size_t i = 3; i + 2 < numbers.size(); i += 3) {
    columns.u.push_back(static_cast<vorlin::VertexId>(numbers[i]));
    columns.v.push_back(static_cast<vorlin::VertexId>(numbers[i + 1]));
    columns.w.push_back(numbers[i + 2]);
  }
  return true;
}

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: vorlin-library-bench FILE [THREADS] [--prepare-heap] [--again N]\n");
    return 2;
  }
  Columns columns;
  if (!read_columns(argv[1], columns)) {
    std::fprintf(stderr, "vorlin-library-bench: %s: no tree of two vertices or more\n", argv[1]);
    return 1;
  }
  int threads = 0;
  bool prepare = false;
  int again = 0;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--prepare-heap") == 0) {
      prepare = true;
    } else if (std::strcmp(argv[i], "--again") == 0 && i + 1 < argc) {
      again = std::atoi(argv[++i]);
    } else {
      threads = std::atoi(argv[i]);
    }
  }
  try {
    if (prepare) vorlin::prepare_heap(128 * columns.u.size());
    const Clock::time_point start = Clock::now();
    const vorlin::Tree tree = vorlin::Tree::from_edges(columns.u, columns.v, columns.w, threads);
    const double built = ms_since(start);
    const vorlin::Question question{columns.sum, columns.edges};
    const Clock::time_point asked = Clock::now();
    const vorlin::Answer answer = vorlin::answer(tree, {&question, 1}, {.threads = threads})[0];
    std::printf("build %.0f answer %.0f", built, ms_since(asked));
    for (int k = 0; k < again; ++k) {
      const Clock::time_point next = Clock::now();
      const vorlin::Answer same = vorlin::answer(tree, {&question, 1}, {.threads = threads})[0];
      std::printf(" again %.0f", ms_since(next));
      if (same.pair != answer.pair) {
        std::fprintf(stderr, "vorlin-library-bench: answer %d differs from the first\n", k + 2);
        return 1;
      }
    }
    std::printf(" pair %d %d\n", answer.pair ? answer.pair->first : 0,
                answer.pair ? answer.pair->second : 0);
  } catch (const vorlin::Error& error) {
    std::fprintf(stderr, "vorlin-library-bench: %s\n", error.what());
    return 1;
  }
  return 0;
}

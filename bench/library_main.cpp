// vorlin-library-bench FILE [THREADS] [--prepare-heap]: the library's cost
// for a tree already in memory, beside the program's whole run on FILE.
// Reads FILE's header and edges into three columns (not timed), then times
// Tree::from_edges on them and one answer() of the header's question, as a
// binding that hands over arrays would call them, and prints
//   build MS answer MS pair U V
// THREADS: 0 (the default) for one per processor. --prepare-heap calls
// vorlin::prepare_heap first, as the program sets its own heap up.
#include <vorlin/vorlin.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vorlin-library-bench FILE [THREADS] [--prepare-heap]\n");
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "r");
  long long n = 0;
  int sum = 0;
  int edges = 0;
  if (file == nullptr || std::fscanf(file, "%lld %d %d", &n, &sum, &edges) != 3 || n < 2) {
    std::fprintf(stderr, "vorlin-library-bench: %s: no tree of two vertices or more\n", argv[1]);
    return 1;
  }
  std::vector<vorlin::VertexId> u, v;
  std::vector<vorlin::Weight> w;
  for (int a, b, c; std::fscanf(file, "%d %d %d", &a, &b, &c) == 3;) {
    u.push_back(a);
    v.push_back(b);
    w.push_back(c);
  }
  std::fclose(file);
  const int threads = argc > 2 && argv[2][0] != '-' ? std::atoi(argv[2]) : 0;
  const bool prepare = argc > 2 && std::strcmp(argv[argc - 1], "--prepare-heap") == 0;
  try {
    if (prepare) vorlin::prepare_heap(128 * u.size());
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const vorlin::Tree tree = vorlin::Tree::from_edges(u, v, w, threads);
    const Clock::time_point built = Clock::now();
    const vorlin::Question question{sum, edges};
    const vorlin::Answer answer = vorlin::answer(tree, {&question, 1}, {.threads = threads})[0];
    const Clock::time_point answered = Clock::now();
    const auto ms = [](Clock::duration d) {
      return std::chrono::duration<double, std::milli>(d).count();
    };
    std::printf("build %.0f answer %.0f pair %d %d\n", ms(built - start), ms(answered - built),
                answer.pair ? answer.pair->first : 0, answer.pair ? answer.pair->second : 0);
  } catch (const vorlin::Error& error) {
    std::fprintf(stderr, "vorlin-library-bench: %s\n", error.what());
    return 1;
  }
  return 0;
}

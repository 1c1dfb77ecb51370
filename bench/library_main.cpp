// vorlin-library-bench FILE [THREADS] [--prepare-heap] [--again N]
//                      [--rounds R --program PATH]: the library's cost for a
// tree already in memory, beside the program's whole run on FILE. Reads
// FILE's header and edges into three columns (not timed), then times
// Tree::from_edges on them and one answer() of the header's question, as a
// binding that hands over arrays would call them, then N more answers of it
// on the same tree, and prints
//   build MS answer MS [again MS ...] pair U V
// THREADS: 0 (the default) for one per processor. --prepare-heap calls
// vorlin::prepare_heap first (from_edges sets the heap up by itself for a
// large tree). A later answer that differs from the first is a fault
// (status 1).
//
// With --rounds R and --program PATH, R rounds (after one to warm up) each
// run `PATH -q [-j THREADS] FILE OUT` and then the library's build and
// answers in a process of their own, forked once the columns are read, so
// that each round's library is as new to the process as the program is to
// its own; it prints the medians and 10th percentiles of each, and the
// ratios of the medians: (build + answer) / program and again / (build +
// answer).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <vorlin/vorlin.hpp>

extern char** environ;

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

struct Settings {
  int threads = 0;
  bool prepare = false;
  int again = 0;
  int rounds = 0;
  const char* program = nullptr;
};

// The options after FILE; false for one it does not know.
bool parse(int argc, char** argv, Settings& settings) {
  for (int i = 2; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--prepare-heap") == 0) {
      settings.prepare = true;
    } else if (std::strcmp(argv[i], "--again") == 0 && has_value) {
      settings.again = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--rounds") == 0 && has_value) {
      settings.rounds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--program") == 0 && has_value) {
      settings.program = argv[++i];
    } else if (argv[i][0] >= '0' && argv[i][0] <= '9') {
      settings.threads = std::atoi(argv[i]);
    } else {
      return false;
    }
  }
  return settings.again >= 0 && (settings.rounds == 0) == (settings.program == nullptr);
}

// One library run's figures: build, first answer, the later answers, in ms.
struct Figures {
  double build = 0;
  double answer = 0;
  std::vector<double> again;
  std::pair<vorlin::VertexId, vorlin::VertexId> pair{0, 0};
};

// from_edges on the columns, then the answers; exits with status 1 on a
// fault or a later answer that differs from the first.
Figures library_run(const Columns& columns, const Settings& settings) {
  Figures figures;
  try {
    if (settings.prepare) vorlin::prepare_heap(128 * columns.u.size());
    const Clock::time_point start = Clock::now();
    const vorlin::Tree tree =
        vorlin::Tree::from_edges(columns.u, columns.v, columns.w, settings.threads);
    figures.build = ms_since(start);
    const vorlin::Question question{columns.sum, columns.edges};
    const vorlin::Options options{.threads = settings.threads};
    const Clock::time_point asked = Clock::now();
    const vorlin::Answer answer = vorlin::answer(tree, {&question, 1}, options)[0];
    figures.answer = ms_since(asked);
    if (answer.pair) figures.pair = *answer.pair;
    for (int k = 0; k < settings.again; ++k) {
      const Clock::time_point next = Clock::now();
      const vorlin::Answer same = vorlin::answer(tree, {&question, 1}, options)[0];
      figures.again.push_back(ms_since(next));
      if (same.pair != answer.pair) {
        std::fprintf(stderr, "vorlin-library-bench: answer %d differs from the first\n", k + 2);
        std::exit(1);
      }
    }
  } catch (const vorlin::Error& error) {
    std::fprintf(stderr, "vorlin-library-bench: %s\n", error.what());
    std::exit(1);
  }
  return figures;
}

// library_run in a child forked now, its figures sent back through a pipe:
// the parent has not started the library's threads, which a fork would not
// carry over.
Figures forked_library_run(const Columns& columns, const Settings& settings) {
  int ends[2];
  if (pipe(ends) != 0) std::exit(1);
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    const Figures figures = library_run(columns, settings);
    const double first = figures.again.empty() ? 0 : figures.again.front();
    const double sent[3] = {figures.build, figures.answer, first};
    const bool whole = write(ends[1], sent, sizeof sent) == static_cast<ssize_t>(sizeof sent);
    _exit(whole ? 0 : 1);
  }
  close(ends[1]);
  double got[3] = {0, 0, 0};
  const bool whole =
      child > 0 && read(ends[0], got, sizeof got) == static_cast<ssize_t>(sizeof got);
  close(ends[0]);
  int status = 0;
  if (!whole || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "vorlin-library-bench: the library's round failed\n");
    std::exit(1);
  }
  Figures figures{got[0], got[1], {got[2]}, {0, 0}};
  return figures;
}

// The program's whole run on FILE, writing to `out`, in ms; exits with
// status 1 when it fails.
double program_run(const Settings& settings, const char* file, const std::string& out) {
  const std::string threads = std::to_string(settings.threads);
  std::vector<const char*> argv{settings.program, "-q"};
  if (settings.threads != 0) {
    argv.push_back("-j");
    argv.push_back(threads.c_str());
  }
  argv.insert(argv.end(), {file, out.c_str(), nullptr});
  // Spawned rather than forked: a fork would first copy the page tables of
  // this process's columns, into the program's time.
  const Clock::time_point start = Clock::now();
  pid_t child = 0;
  const int failed = posix_spawn(&child, settings.program, nullptr, nullptr,
                                 const_cast<char* const*>(argv.data()), environ);
  int status = 0;
  if (failed != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "vorlin-library-bench: %s failed\n", settings.program);
    std::exit(1);
  }
  return ms_since(start);
}

// The median and the 10th percentile (the value a tenth of the runs are
// at or below) of `values`.
std::pair<double, double> median_and_p10(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values[(n - 1) / 10]};
}

// The rounds in turn, each the program's run and then the library's.
int alternate(const Columns& columns, const Settings& settings, const char* file) {
  char dir[] = "/tmp/vorlin-library-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  const std::string out = std::string(dir) + "/out";
  std::vector<double> program, build, answer, both, again;
  for (int round = 0; round <= settings.rounds; ++round) {
    const double whole = program_run(settings, file, out);
    const Figures figures = forked_library_run(columns, settings);
    if (round == 0) continue;  // warming up
    program.push_back(whole);
    build.push_back(figures.build);
    answer.push_back(figures.answer);
    both.push_back(figures.build + figures.answer);
    again.push_back(figures.again.front());
  }
  std::remove(out.c_str());
  rmdir(dir);
  const auto show = [](const char* name, const std::vector<double>& values) {
    const auto [median, p10] = median_and_p10(values);
    std::printf("%s %.1f (%.1f)", name, median, p10);
    return median;
  };
  const double whole = show("program", program);
  show(" build", build);
  show(" answer", answer);
  const double first = show(" build+answer", both);
  const double later = settings.again > 0 ? show(" again", again) : 0;
  std::printf(" ratio %.2f", first / whole);
  if (settings.again > 0) std::printf(" again/first %.2f", later / first);
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (argc < 2 || !parse(argc, argv, settings)) {
    std::fprintf(stderr,
                 "usage: vorlin-library-bench FILE [THREADS] [--prepare-heap] [--again N] "
                 "[--rounds R --program PATH]\n");
    return 2;
  }
  Columns columns;
  if (!read_columns(argv[1], columns)) {
    std::fprintf(stderr, "vorlin-library-bench: %s: no tree of two vertices or more\n", argv[1]);
    return 1;
  }
  if (settings.rounds > 0) {
    if (settings.again == 0) settings.again = 1;
    return alternate(columns, settings, argv[1]);
  }
  const Figures figures = library_run(columns, settings);
  std::printf("build %.0f answer %.0f", figures.build, figures.answer);
  for (const double ms : figures.again) std::printf(" again %.0f", ms);
  std::printf(" pair %d %d\n", figures.pair.first, figures.pair.second);
  return 0;
}

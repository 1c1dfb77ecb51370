// vorlin-alternate: runs several programs in turn, one run of each per round,
// in the current directory, and prints each one's median and 10th-percentile
// wall time in milliseconds and the largest peak resident memory of its runs
// in MiB, one line per program: COMMAND MEDIAN P10 PEAK. The peak is never
// below the runner's own memory when it spawns the run, about 1 MiB.
//
//   vorlin-alternate ROUNDS COMMAND...
//
// A COMMAND is a program's path, with its arguments after it separated by
// spaces ("build/release/vorlin --count"); it is run directly, with no shell.
//
// On a shared machine the speed drifts from one minute to the next; taking
// the programs in turn exposes them all to the same drift, where one batch
// of runs after another would not. Standard output and error of the runs go
// to /dev/null; a run that fails stops the measurement with status 1.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
  double ms;
  double peak_mib;
};

// Wall time and peak resident memory of one run of `command`; exits on a
// failed run. The memory comes from the kernel's account of the child, so
// measuring it costs no second run.
Run run_once(const char* command) {
  std::vector<std::string> words;
  std::istringstream split(command);
  for (std::string word; split >> word;) words.push_back(word);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const char* const program = argv[0];
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = 0;
  rusage usage{};
  const int failed = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "vorlin-alternate: %s failed\n", command);
    std::exit(1);
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return {ms, static_cast<double>(usage.ru_maxrss) / 1024.0};  // ru_maxrss is in KiB
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc >= 3 ? std::atoi(argv[1]) : 0;
  if (rounds < 1) {
    std::fprintf(stderr, "usage: vorlin-alternate ROUNDS COMMAND...\n");
    return 2;
  }
  const int programs = argc - 2;
  std::vector<std::vector<double>> times(static_cast<std::size_t>(programs));
  std::vector<double> peaks(static_cast<std::size_t>(programs), 0.0);
  for (int round = 0; round < rounds; ++round) {
    for (int p = 0; p < programs; ++p) {
      const Run run = run_once(argv[2 + p]);
      times[p].push_back(run.ms);
      peaks[p] = std::max(peaks[p], run.peak_mib);
    }
  }
  for (int p = 0; p < programs; ++p) {
    std::vector<double>& t = times[p];
    std::sort(t.begin(), t.end());
    std::printf("%s %.1f %.1f %.1f\n", argv[2 + p], t[t.size() / 2], t[t.size() / 10], peaks[p]);
  }
  return 0;
}

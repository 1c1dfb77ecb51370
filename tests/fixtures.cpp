/*
 * Makes inputs for the tests and runs the program as a child process, feeding its standard input
 * and capturing both outputs. A run sets up three pipes and forks; the child applies its limits
 * and execs, while the parent closes the child's ends, exchanges data until both outputs end, then
 * reaps the child. The parent ignores SIGPIPE from before the fork until the child is reaped.
 */
#include "fixtures.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "tree_gen.hpp"

namespace vorlin::internal::test {

// Appends the ids 1 to n in order, so n = 3 adds 1, 2, 3. The edges are not checked here: tree_of
// learns from relabel_preorder whether they form a tree.
EdgeList edge_list_of(std::int32_t n, const std::vector<std::array<std::int32_t, 3>>& edges) {
  EdgeList list;
  list.n = n;
  for (std::int32_t id = 1; id <= n; ++id) list.id_of.push_back(id);
  for (const auto& [u, v, w] : edges) list.edges.push_back({u, v, w});
  list.search_start = 1;
  return list;
}

std::string million_vertex_chain() {
  std::mt19937_64 rng(7);
  const gen::GenTree tree = gen::make_tree(gen::Shape::path, 1'000'000, 0, 100, rng);
  // A path of 1,000,000 vertices has 999,999 edges, so only the whole chain has this length; with
  // weights up to 100 its sum is at most 99,999,900.
  gen::Query query{0, 999'999};
  for (const gen::GenEdge& e : tree.edges) query.NS += e.w;
  return gen::render(tree, query);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

ScratchDir::ScratchDir() {
  std::random_device seed;
  path_ = std::filesystem::temp_directory_path() / ("vorlin-test-" + std::to_string(seed()));
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

InputFile::InputFile(std::string_view text) : path_(dir_ / "vorlin.in") {
  write_file(path_, text);
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
}

InputFile::~InputFile() {
  ::close(fd_);
}

namespace {

[[noreturn]] void fail_errno(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Both ends of a pipe, closed on exec and on the way out.
struct Pipe {
  // -1 marks a closed end: close_end can then be called twice without closing a reused descriptor
  // number, and poll skips it.
  int fd[2] = {-1, -1};
  Pipe() {
    if (::pipe2(fd, O_CLOEXEC) != 0) fail_errno("pipe2");
  }
  ~Pipe() {
    close_end(0);
    close_end(1);
  }
  // A copy would close the same two descriptors a second time.
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void close_end(int end) {
    if (fd[end] >= 0) ::close(fd[end]);
    fd[end] = -1;
  }
};

// In the child, between fork and exec: only calls that are safe there. The
// default SIGPIPE, an 8 MiB stack, the limits asked for, the pipes as its
// standard streams and `where` as its directory; exits 126 when one cannot
// be had, 127 when the program cannot be run.
[[noreturn]] void exec_child(char* const* argv, const char* where, int input, int output, int error,
                             const RunLimits& limits) {
  // An ignored signal stays ignored across exec, so the parent's SIG_IGN would otherwise reach the
  // program.
  struct sigaction restore {};
  restore.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &restore, nullptr);
  rlimit stack{};
  ::getrlimit(RLIMIT_STACK, &stack);
  stack.rlim_cur = 8 << 20;
  // A soft limit cannot exceed the hard one, so a hard limit of 4 MiB gives a 4 MiB stack.
  if (stack.rlim_max != RLIM_INFINITY && stack.rlim_max < stack.rlim_cur) {
    stack.rlim_cur = stack.rlim_max;
  }
  ::setrlimit(RLIMIT_STACK, &stack);
  if (limits.processes) {
    // Root is not held to RLIMIT_NPROC, hence the change of user. The group goes first, since
    // after setuid the right to change it is gone.
    if (::geteuid() == 0 && (::setgid(kLimitedUser) != 0 || ::setuid(kLimitedUser) != 0)) {
      ::_exit(126);
    }
    const rlimit processes{*limits.processes, *limits.processes};
    if (::setrlimit(RLIMIT_NPROC, &processes) != 0) ::_exit(126);
  }
  if (limits.address_space) {
    const rlimit space{*limits.address_space, *limits.address_space};
    if (::setrlimit(RLIMIT_AS, &space) != 0) ::_exit(126);
  }
  // dup2's copies do not inherit close-on-exec, so these three survive the exec while the pipes'
  // own descriptors close.
  if (::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(error, 2) < 0 ||
      ::chdir(where) != 0) {
    ::_exit(126);
  }
  ::execv(argv[0], argv);
  ::_exit(127);
}

// Feeds `input` to the child (none when `in` is closed already) and drains
// both its outputs at once, so that neither side waits on a full pipe.
void exchange(Pipe& in, Pipe& out, Pipe& err, const std::optional<std::string>& input, Run& run) {
  // POLLOUT promises only some room: a blocking write of a long input could stall here while the
  // child waits for its output to be drained.
  if (in.fd[1] >= 0) ::fcntl(in.fd[1], F_SETFL, O_NONBLOCK);
  std::size_t sent = 0;
  while (out.fd[0] >= 0 || err.fd[0] >= 0) {
    // Closing the write end is what shows the child end of input; an empty input is closed on the
    // first pass.
    if (in.fd[1] >= 0 && sent == input->size()) in.close_end(1);
    pollfd watch[3] = {{out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}, {in.fd[1], POLLOUT, 0}};
    if (::poll(watch, 3, -1) < 0) {
      if (errno == EINTR) continue;
      fail_errno("poll");
    }
    std::string* text[2] = {&run.out, &run.err};
    Pipe* from[2] = {&out, &err};
    for (int k = 0; k < 2; ++k) {
      // A hang-up counts too: read returns what is left in the pipe, then 0, which closes this
      // end.
      if (watch[k].revents == 0) continue;
      char buffer[1 << 16];
      const ssize_t got = ::read(from[k]->fd[0], buffer, sizeof buffer);
      if (got > 0) {
        text[k]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        from[k]->close_end(0);
      }
    }
    if (watch[2].revents != 0) {
      const ssize_t wrote = ::write(in.fd[1], input->data() + sent, input->size() - sent);
      if (wrote > 0) {
        sent += static_cast<std::size_t>(wrote);
      } else if (errno != EAGAIN && errno != EINTR) {
        in.close_end(1);  // the program stopped reading
      }
    }
  }
  in.close_end(1);
}

}  // namespace

Run run_vorlin(const ScratchDir& dir, const std::vector<std::string>& args,
               const std::optional<std::string>& input, const RunLimits& limits) {
  std::vector<std::string> words{VORLIN_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into `words`, which must not change from here to the exec.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string where = dir.path().string();
  Pipe in, out, err;
  const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (nothing < 0) fail_errno("/dev/null");
  // A program that exits without reading all its input must not take the
  // test down with it.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  const pid_t child = ::fork();
  if (child == 0) {
    exec_child(argv.data(), where.c_str(), input ? in.fd[0] : nothing, out.fd[1], err.fd[1],
               limits);
  }
  ::close(nothing);
  if (child < 0) {
    ::sigaction(SIGPIPE, &previous, nullptr);
    fail_errno("fork");
  }
  // The parent must drop its copies of the write ends, or the outputs would never reach end of
  // file and exchange would not return.
  in.close_end(0);
  out.close_end(1);
  err.close_end(1);
  if (!input) in.close_end(1);
  Run run{-1, "", ""};
  exchange(in, out, err, input, run);
  int raw = 0;
  while (::waitpid(child, &raw, 0) < 0 && errno == EINTR) {
  }
  ::sigaction(SIGPIPE, &previous, nullptr);
  // An exit code is passed on, 126 and 127 from exec_child included; a child killed by a signal
  // gives -1.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

}  // namespace vorlin::internal::test

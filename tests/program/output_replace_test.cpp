// The built program replacing its output file: whole or not at all, under a
// file-size limit, a full file system and signals, with the file's mode,
// links and kind kept.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fixtures.hpp"

namespace vorlin::internal {
namespace {

namespace fs = std::filesystem;

// The thread sanitizer's runtime maps and opens files of its own: under a
// 64 KiB file-size limit it dies of SIGBUS before the program writes a byte,
// and its own exclusive opens are taken for the program's new file. Those
// cases say nothing about the program there; the other builds run them.
constexpr bool kUnderThreadSanitizer = test::kUnderThreadSanitizer;

// The path 1-2-3 with unit weights: "1 3" for NS = 2, NL = 2.
const std::string kTree = "3 2 2\n1 2 1\n2 3 1\n";

// The chain 1-2-...-n whose query is the whole chain, and its answer with
// --path, which is long: about 6.9 MB for a million vertices.
std::string chain(int n) {
  std::string text = std::to_string(n);
  text.append(" ").append(std::to_string(n - 1)).append(" ").append(std::to_string(n - 1));
  text += '\n';
  for (int v = 1; v < n; ++v) {
    text.append(std::to_string(v)).append(" ").append(std::to_string(v + 1)).append(" 1\n");
  }
  return text;
}

std::string chain_answer(int n) {
  std::string text = "1 ";
  text.append(std::to_string(n)).append("\n1");
  for (int v = 2; v <= n; ++v) text.append(" ").append(std::to_string(v));
  return text;
}

// An old answer that no new one matches in any byte range, longer than the
// new one so that a new answer written over it and not cut would show.
std::string old_answer(std::size_t size) {
  std::string text;
  for (long line = 0; text.size() < size; ++line) text += "old " + std::to_string(line) + "\n";
  text.resize(size);
  return text;
}

std::set<std::string> listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

struct Child {
  std::optional<rlim_t> file_size_limit;
  bool ignore_file_size_signal = false;
  mode_t umask = 022;
  bool as_nobody = false;  // drops root, so that permissions apply
  bool traced = false;     // stops at its exec for a ptrace tracer
  int ignored_signal = 0;  // ignored from the start, as nohup leaves SIGHUP
};

Child size_limited(bool ignore_file_size_signal) {
  Child child;
  child.file_size_limit = 64 << 10;  // below a 100,000-vertex --path answer
  child.ignore_file_size_signal = ignore_file_size_signal;
  return child;
}

Child with_umask(mode_t umask) {
  Child child;
  child.umask = umask;
  return child;
}

Child nobody() {
  Child child;
  child.as_nobody = true;
  return child;
}

struct Outcome {
  int status = -1;  // exit status, or -1
  int signal = 0;   // the signal that ended it, or 0
  std::string err;
};

// Starts the built program in `dir` with standard output and error going to
// files in `logs`.
pid_t start_vorlin(const fs::path& dir, const test::ScratchDir& logs,
                   const std::vector<std::string>& args, const Child& child) {
  std::vector<std::string> words{VORLIN_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string where = dir.string();
  const std::string out = (logs / "stdout").string();
  const std::string err = (logs / "stderr").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only calls that are safe between fork and exec.
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int in_fd = ::open("/dev/null", O_RDONLY);
    if (out_fd < 0 || err_fd < 0 || in_fd < 0 || ::dup2(in_fd, 0) < 0 || ::dup2(out_fd, 1) < 0 ||
        ::dup2(err_fd, 2) < 0 || ::chdir(where.c_str()) != 0) {
      ::_exit(126);
    }
    rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    if (child.file_size_limit) {
      rlimit size{*child.file_size_limit, *child.file_size_limit};
      if (::setrlimit(RLIMIT_FSIZE, &size) != 0) ::_exit(126);
    }
    // Every signal as a shell leaves it, whatever the test runner set.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s = 1; s < NSIG; ++s) ::signal(s, SIG_DFL);
    if (child.ignore_file_size_signal) ::signal(SIGXFSZ, SIG_IGN);
    if (child.ignored_signal != 0) ::signal(child.ignored_signal, SIG_IGN);
    ::umask(child.umask);
    if (child.as_nobody && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(126);
    }
    if (child.traced && ::ptrace(PTRACE_TRACEME, 0, 0, 0) != 0) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  return pid;
}

// What a wait status and the standard error kept in `logs` tell of a run.
Outcome outcome_of(int raw, const test::ScratchDir& logs) {
  Outcome outcome;
  if (WIFEXITED(raw)) outcome.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) outcome.signal = WTERMSIG(raw);
  outcome.err = test::read_file(logs / "stderr");
  return outcome;
}

Outcome finish(pid_t pid, const test::ScratchDir& logs) {
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  return outcome_of(raw, logs);
}

Outcome run_in(const fs::path& dir, const std::vector<std::string>& args, const Child& child = {}) {
  test::ScratchDir logs;
  return finish(start_vorlin(dir, logs, args, child), logs);
}

struct Before {
  std::string old_text;  // of out.txt, or of what its links lead to
  mode_t mode;
};

struct ReplaceCase {
  const char* name;
  // Makes the files the run meets, beside vorlin.in, and says where the old
  // answer lives: "out.txt" itself or the end of its links.
  std::function<std::string(const fs::path& dir)> setup;
  int input_chain;  // 0: kTree, else the chain of this many vertices, with --path
  Child child;
  int status;
  int signal;
  std::string err;
  bool replaced;  // the answer is new; else the old one is whole
  mode_t mode;    // of the answer after the run
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
  *os << c.name;
}

// An old answer of `size` bytes at `name` below `dir`, with `mode`.
std::string old_file(const fs::path& dir, const std::string& name, std::size_t size, mode_t mode) {
  fs::create_directories((dir / name).parent_path());
  test::write_file(dir / name, old_answer(size));
  fs::permissions(dir / name, static_cast<fs::perms>(mode));
  return name;
}

// A symbolic link at `name` below `dir` whose text is `to`.
void link(const fs::path& dir, const std::string& name, const fs::path& to) {
  fs::create_directories((dir / name).parent_path());
  fs::create_symlink(to, dir / name);
}

class OutputReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(OutputReplaceTest, LeavesTheOldAnswerOrTheNewOneWhole) {
  const ReplaceCase& c = GetParam();
  if (kUnderThreadSanitizer && c.child.file_size_limit) {
    GTEST_SKIP() << "the thread sanitizer's runtime does not run under a file-size limit";
  }
  test::ScratchDir dir;
  test::write_file(dir / "vorlin.in", c.input_chain == 0 ? kTree : chain(c.input_chain));
  const std::string answer_name = c.setup(dir.path());
  const fs::path answer = dir / answer_name;
  const bool existed = fs::exists(answer);
  const std::string old_text = existed ? test::read_file(answer) : "";
  const std::string link_text =
      fs::is_symlink(dir / "out.txt") ? fs::read_symlink(dir / "out.txt").string() : "";
  const std::set<std::string> names_before = listing(dir.path());
  std::vector<std::string> args{"-q", "vorlin.in", "out.txt"};
  if (c.input_chain != 0) args.insert(args.begin(), "--path");

  const Outcome run = run_in(dir.path(), args, c.child);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.signal, c.signal);
  EXPECT_EQ(run.err, c.err);
  const std::string new_text = c.input_chain == 0 ? "1 3" : chain_answer(c.input_chain);
  if (c.replaced) {
    EXPECT_EQ(test::read_file(answer), new_text);
  } else if (existed) {
    EXPECT_TRUE(test::read_file(answer) == old_text) << "the old answer is not whole";
  } else {
    EXPECT_FALSE(fs::exists(answer));
  }
  if (fs::exists(answer)) {
    EXPECT_EQ(fs::status(answer).permissions(), static_cast<fs::perms>(c.mode));
  }
  // The links stay links, leading where they led; no other file is left.
  if (!link_text.empty()) {
    EXPECT_TRUE(fs::is_symlink(dir / "out.txt"));
    EXPECT_EQ(fs::read_symlink(dir / "out.txt").string(), link_text);
  }
  std::set<std::string> names_after = listing(dir.path());
  std::set<std::string> expected = names_before;
  if (c.replaced) expected.insert(answer_name.substr(0, answer_name.find('/')));
  EXPECT_EQ(names_after, expected);
  if (fs::is_directory(dir / "d")) {
    std::set<std::string> in_d = listing(dir / "d");
    for (const std::string& name : in_d) EXPECT_NE(name.front(), '.') << "left: d/" << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, OutputReplaceTest,
    ::testing::Values(
        ReplaceCase{"keeps_the_mode_bits",
                    [](const fs::path& dir) { return old_file(dir, "out.txt", 100, 0640); },
                    0,
                    {},
                    0,
                    0,
                    "",
                    true,
                    0640},
        ReplaceCase{"keeps_the_set_id_bits",
                    [](const fs::path& dir) { return old_file(dir, "out.txt", 100, 04755); },
                    0,
                    {},
                    0,
                    0,
                    "",
                    true,
                    04755},
        ReplaceCase{"new_file_takes_the_umask",
                    [](const fs::path&) { return std::string("out.txt"); }, 0, with_umask(027), 0,
                    0, "", true, 0640},
        // out.txt -> d/link -> ../d/real.txt, each relative to its own
        // directory.
        ReplaceCase{"relative_links_kept_and_their_end_replaced",
                    [](const fs::path& dir) {
                      link(dir, "d/link", "../d/real.txt");
                      link(dir, "out.txt", "d/link");
                      return old_file(dir, "d/real.txt", 100, 0600);
                    },
                    0,
                    {},
                    0,
                    0,
                    "",
                    true,
                    0600},
        ReplaceCase{"absolute_link_kept_and_its_end_replaced",
                    [](const fs::path& dir) {
                      link(dir, "out.txt", dir / "d" / "real.txt");
                      return old_file(dir, "d/real.txt", 100, 0604);
                    },
                    0,
                    {},
                    0,
                    0,
                    "",
                    true,
                    0604},
        ReplaceCase{"dangling_link_makes_its_end",
                    [](const fs::path& dir) {
                      fs::create_directory(dir / "d");
                      link(dir, "out.txt", "d/real.txt");
                      return std::string("d/real.txt");
                    },
                    0,
                    {},
                    0,
                    0,
                    "",
                    true,
                    0644},
        // Past the limit with SIGXFSZ ignored, the write fails and says so.
        ReplaceCase{"size_limit_reported",
                    [](const fs::path& dir) { return old_file(dir, "out.txt", 1 << 20, 0644); },
                    100'000, size_limited(true), 1, 0, "vorlin: out.txt: File too large\n", false,
                    0644},
        ReplaceCase{"size_limit_reported_through_a_link",
                    [](const fs::path& dir) {
                      link(dir, "out.txt", "d/real.txt");
                      return old_file(dir, "d/real.txt", 1 << 20, 0644);
                    },
                    100'000, size_limited(true), 1, 0, "vorlin: out.txt: File too large\n", false,
                    0644},
        // Past the limit with SIGXFSZ as it comes, the signal ends the run.
        ReplaceCase{"size_limit_signal",
                    [](const fs::path& dir) { return old_file(dir, "out.txt", 1 << 20, 0644); },
                    100'000, size_limited(false), -1, SIGXFSZ, "", false, 0644},
        ReplaceCase{"size_limit_signal_for_a_new_file",
                    [](const fs::path&) { return std::string("out.txt"); }, 100'000,
                    size_limited(false), -1, SIGXFSZ, "", false, 0644}),
    [](const auto& param) { return param.param.name; });

// A directory that takes no new file: the answer is written over the old
// one in place, as the file's own permissions allow. A file the user may not
// write is refused, whatever the directory allows.
TEST(OutputReplace, PermissionsStandAsBefore) {
  test::ScratchDir dir;
  test::write_file(dir / "vorlin.in", kTree);
  test::write_file(dir / "out.txt", old_answer(100));
  fs::permissions(dir / "out.txt", static_cast<fs::perms>(0666));
  fs::permissions(dir.path(), static_cast<fs::perms>(0555));
  struct stat before {};
  ASSERT_EQ(::stat((dir / "out.txt").c_str(), &before), 0);
  const Outcome run = run_in(dir.path(), {"-q", "vorlin.in", "out.txt"}, nobody());
  fs::permissions(dir.path(), static_cast<fs::perms>(0755));
  if (run.status == 126) GTEST_SKIP() << "cannot run the program as user nobody";
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(test::read_file(dir / "out.txt"), "1 3");
  struct stat after {};
  ASSERT_EQ(::stat((dir / "out.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "replaced, not written in place";
  EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"vorlin.in", "out.txt"}));

  // A new file there cannot be made at all.
  fs::permissions(dir.path(), static_cast<fs::perms>(0555));
  const Outcome refused = run_in(dir.path(), {"-q", "vorlin.in", "new.txt"}, nobody());
  fs::permissions(dir.path(), static_cast<fs::perms>(0755));
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "vorlin: new.txt: Permission denied\n");
  EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"vorlin.in", "out.txt"}));

  // A read-only file in a directory open to all.
  const std::string old_text = old_answer(100);
  test::write_file(dir / "out.txt", old_text);
  fs::permissions(dir / "out.txt", static_cast<fs::perms>(0444));
  fs::permissions(dir.path(), static_cast<fs::perms>(0777));
  const Outcome read_only = run_in(dir.path(), {"-q", "vorlin.in", "out.txt"}, nobody());
  fs::permissions(dir.path(), static_cast<fs::perms>(0755));
  EXPECT_EQ(read_only.status, 1);
  EXPECT_EQ(read_only.err, "vorlin: out.txt: Permission denied\n");
  EXPECT_TRUE(test::read_file(dir / "out.txt") == old_text);
  EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"vorlin.in", "out.txt"}));
}

// A directory that takes no new file, so that the answer goes over the old
// one in place, and the write stopped part-way by the file-size limit: what
// is left is the start of the new answer, with no old byte after it that
// would pass for the rest of one.
TEST(OutputReplace, InPlaceWriteStoppedLeavesAStartOfTheNewAnswer) {
  if (kUnderThreadSanitizer) {
    GTEST_SKIP() << "the thread sanitizer's runtime does not run under a file-size limit";
  }
  static const std::string new_text = chain_answer(100'000);
  for (const bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "SIGXFSZ ignored" : "SIGXFSZ as it comes");
    test::ScratchDir dir;
    test::write_file(dir / "vorlin.in", chain(100'000));
    test::write_file(dir / "out.txt", old_answer(1 << 20));
    fs::permissions(dir / "out.txt", static_cast<fs::perms>(0666));
    fs::permissions(dir.path(), static_cast<fs::perms>(0555));
    Child child = size_limited(ignored);
    child.as_nobody = true;
    const Outcome run = run_in(dir.path(), {"-q", "--path", "vorlin.in", "out.txt"}, child);
    fs::permissions(dir.path(), static_cast<fs::perms>(0755));
    if (run.status == 126) GTEST_SKIP() << "cannot run the program as user nobody";
    const std::string after = test::read_file(dir / "out.txt");
    EXPECT_TRUE(new_text.starts_with(after))
        << after.size() << " bytes, not a start of the new answer alone";
    EXPECT_LE(after.size(), std::size_t{64} << 10);
    if (ignored) {
      // The failed write is reported, and takes even the start away.
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "vorlin: out.txt: File too large\n");
      EXPECT_EQ(after, "");
    } else {
      EXPECT_EQ(run.signal, SIGXFSZ) << "status " << run.status << ": " << run.err;
    }
    EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"vorlin.in", "out.txt"}));
  }
}

// What is not a regular file is written as it is, never replaced by one.
TEST(OutputReplace, FifoAndStandardOutputWrittenInPlace) {
  test::ScratchDir dir;
  test::write_file(dir / "vorlin.in", kTree);
  ASSERT_EQ(::mkfifo((dir / "answer.fifo").c_str(), 0644), 0);
  std::string through_fifo;
  std::thread reader([&] {
    const int fd = ::open((dir / "answer.fifo").c_str(), O_RDONLY);
    char buffer[256];
    for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
      through_fifo.append(buffer, static_cast<std::size_t>(got));
    }
    if (fd >= 0) ::close(fd);
  });
  const Outcome fifo = run_in(dir.path(), {"-q", "vorlin.in", "answer.fifo"});
  reader.join();
  EXPECT_EQ(fifo.status, 0) << fifo.err;
  EXPECT_EQ(through_fifo, "1 3");
  EXPECT_TRUE(fs::is_fifo(dir / "answer.fifo"));
  EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"vorlin.in", "answer.fifo"}));

  // /dev/stdout onto a regular file: that very file gets the answer.
  test::ScratchDir logs;
  test::write_file(logs / "stdout", "");
  struct stat before {};
  ASSERT_EQ(::stat((logs / "stdout").c_str(), &before), 0);
  const Outcome standard =
      finish(start_vorlin(dir.path(), logs, {"-q", "vorlin.in", "/dev/stdout"}, {}), logs);
  EXPECT_EQ(standard.status, 0) << standard.err;
  EXPECT_EQ(test::read_file(logs / "stdout"), "1 3");
  struct stat after {};
  ASSERT_EQ(::stat((logs / "stdout").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(listing(logs.path()), (std::set<std::string>{"stdout", "stderr"}));
}

// A file system too small for the new answer: the old one stays whole.
TEST(OutputReplace, FullFileSystemLeavesTheOldAnswer) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system takes root";
  test::ScratchDir dir;
  const fs::path small = dir / "small";
  fs::create_directory(small);
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a 64 KiB tmpfs: " << std::strerror(errno);
  }
  test::write_file(small / "vorlin.in", chain(1000));
  const std::string old_text = old_answer(16 << 10);
  test::write_file(small / "out.txt", old_text);
  // The rest of the room, to the last block.
  std::string fill(4096, 'f');
  {
    const int fd = ::open((small / "fill").c_str(), O_WRONLY | O_CREAT, 0644);
    while (fd >= 0 && ::write(fd, fill.data(), fill.size()) > 0) {
    }
    if (fd >= 0) ::close(fd);
  }
  const Outcome run = run_in(small, {"-q", "--path", "vorlin.in", "out.txt"});
  const std::string after = test::read_file(small / "out.txt");
  const std::set<std::string> names = listing(small);
  ::umount(small.c_str());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vorlin: out.txt: No space left on device\n");
  EXPECT_TRUE(after == old_text) << "the old answer is not whole";
  EXPECT_EQ(names, (std::set<std::string>{"vorlin.in", "out.txt", "fill"}));
}

#if defined(__x86_64__)

// Where the traced program is held when the signal is sent.
enum class Moment {
  new_file_made,     // the new file was just created, still empty
  new_file_written,  // the whole answer is in it, not yet renamed
  renaming,          // the rename is about to run
  renamed,           // the new file has the answer's name, not yet cleared
  written_in_place,  // a write over the old answer in place has returned
};

// What a signal leaves beside the answer.
enum class Left { nothing, the_new_file, the_old_file };

struct SignalCase {
  const char* name;
  Moment moment;
  int signal;
  bool new_answer;  // the run ends with the new answer, else the old
  Left left;        // under the hidden name beside it
  // The run starts with the signal ignored and goes on to its end.
  bool ignored = false;
  // The directory takes no new file: the answer is written in place, by
  // user nobody.
  bool in_place = false;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

// Runs the program under ptrace, stops it at `moment` and sends the signal
// to its main thread, which is the one writing.
// None when this system refuses the tracing.
std::optional<Outcome> signal_at(const fs::path& dir, const test::ScratchDir& logs, Moment moment,
                                 int signal, Child traced) {
  traced.traced = true;
  const pid_t pid = start_vorlin(dir, logs, {"-q", "--path", "vorlin.in", "out.txt"}, traced);
  int raw = 0;
  if (::waitpid(pid, &raw, 0) != pid) throw std::runtime_error("lost the traced program");
  if (!WIFSTOPPED(raw)) return std::nullopt;  // PTRACE_TRACEME refused
  ::ptrace(PTRACE_SETOPTIONS, pid, 0, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  bool entering = true;
  long new_file = -1;
  long in_place = -1;
  for (bool sent = false; !sent;) {
    if (::ptrace(PTRACE_SYSCALL, pid, 0, 0) != 0 || ::waitpid(pid, &raw, 0) != pid) {
      throw std::runtime_error("lost the traced program");
    }
    if (!WIFSTOPPED(raw)) break;  // ended before the moment came
    if (WSTOPSIG(raw) != (SIGTRAP | 0x80)) continue;
    user_regs_struct regs{};
    ::ptrace(PTRACE_GETREGS, pid, 0, &regs);
    const long number = static_cast<long>(regs.orig_rax);
    const long result = static_cast<long>(regs.rax);
    const bool at = [&] {
      switch (moment) {
        case Moment::new_file_made:
          return !entering && number == SYS_openat && (regs.rdx & O_EXCL) != 0 && result >= 0;
        case Moment::new_file_written:
          return !entering && number == SYS_write && static_cast<long>(regs.rdi) == new_file;
        case Moment::renaming:
          return entering && (number == SYS_rename || number == SYS_renameat2);
        case Moment::renamed:
          return !entering && (number == SYS_rename || number == SYS_renameat2) && result == 0;
        case Moment::written_in_place:
          return !entering && number == SYS_write && static_cast<long>(regs.rdi) == in_place &&
                 result > 0;
      }
      return false;
    }();
    if (!entering && number == SYS_openat && (regs.rdx & O_EXCL) != 0) new_file = result;
    if (!entering && number == SYS_openat && (regs.rdx & O_EXCL) == 0 &&
        (regs.rdx & O_ACCMODE) == O_WRONLY) {
      in_place = result;
    }
    entering = !entering;
    if (at) {
      ::syscall(SYS_tgkill, pid, pid, signal);
      sent = true;
    }
  }
  // From here on, signals pass through untouched.
  while (WIFSTOPPED(raw)) {
    const int pass =
        WSTOPSIG(raw) == (SIGTRAP | 0x80) || WSTOPSIG(raw) == SIGTRAP ? 0 : WSTOPSIG(raw);
    ::ptrace(PTRACE_CONT, pid, 0, pass);
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
  }
  return outcome_of(raw, logs);
}

class SignalTest : public ::testing::TestWithParam<SignalCase> {};

// A signal at each moment of the replacement: the old answer or the new one
// is whole; only SIGKILL, which nothing can catch, leaves the new file.
TEST_P(SignalTest, LeavesOneAnswerWholeAndNoStrayFile) {
  const SignalCase& c = GetParam();
  if (kUnderThreadSanitizer) GTEST_SKIP() << "the thread sanitizer's runtime opens files too";
  static const std::string input = chain(1'000'000);
  static const std::string new_text = chain_answer(1'000'000);
  static const std::string old_text = old_answer(10 << 20);
  test::ScratchDir dir;
  test::write_file(dir / "vorlin.in", input);
  test::write_file(dir / "out.txt", old_text);
  Child child;
  child.ignored_signal = c.ignored ? c.signal : 0;
  if (c.in_place) {
    fs::permissions(dir / "out.txt", static_cast<fs::perms>(0666));
    fs::permissions(dir.path(), static_cast<fs::perms>(0555));
    child.as_nobody = true;
  }
  test::ScratchDir logs;
  const std::optional<Outcome> traced = signal_at(dir.path(), logs, c.moment, c.signal, child);
  fs::permissions(dir.path(), static_cast<fs::perms>(0755));
  if (!traced) GTEST_SKIP() << "ptrace is not allowed here";
  const Outcome& run = *traced;
  if (c.in_place && run.status == 126) GTEST_SKIP() << "cannot run the program as user nobody";
  EXPECT_EQ(run.signal, c.ignored ? 0 : c.signal) << "status " << run.status << ": " << run.err;
  if (c.ignored) {
    EXPECT_EQ(run.status, 0) << run.err;
  }
  const std::string answer = test::read_file(dir / "out.txt");
  if (c.in_place) {
    // As much of the new answer as the write took, and nothing after it.
    EXPECT_TRUE(!answer.empty() && new_text.starts_with(answer))
        << answer.size() << " bytes, not a start of the new answer alone";
  } else {
    EXPECT_TRUE(answer == (c.new_answer ? new_text : old_text))
        << "not the " << (c.new_answer ? "new" : "old") << " answer";
  }
  std::set<std::string> left = listing(dir.path());
  left.erase("vorlin.in");
  left.erase("out.txt");
  if (c.left == Left::nothing) {
    EXPECT_TRUE(left.empty()) << "left: " << *left.begin();
  } else {
    ASSERT_EQ(left.size(), 1U);
    EXPECT_TRUE(left.begin()->starts_with(".out.txt.")) << *left.begin();
    // The new file holds as much of the answer as was written.
    const std::string stray = test::read_file(dir / *left.begin());
    EXPECT_TRUE(c.left == Left::the_new_file ? new_text.starts_with(stray) : stray == old_text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, SignalTest,
    ::testing::Values(
        SignalCase{"term_once_made", Moment::new_file_made, SIGTERM, false, Left::nothing},
        SignalCase{"int_once_made", Moment::new_file_made, SIGINT, false, Left::nothing},
        SignalCase{"hup_once_made", Moment::new_file_made, SIGHUP, false, Left::nothing},
        SignalCase{"term_once_written", Moment::new_file_written, SIGTERM, false, Left::nothing},
        SignalCase{"term_at_the_rename", Moment::renaming, SIGTERM, true, Left::nothing},
        SignalCase{"term_once_renamed", Moment::renamed, SIGTERM, true, Left::nothing},
        SignalCase{"kill_once_made", Moment::new_file_made, SIGKILL, false, Left::the_new_file},
        SignalCase{"kill_once_written", Moment::new_file_written, SIGKILL, false,
                   Left::the_new_file},
        // The names are swapped: the old file waits under the new one's.
        SignalCase{"kill_once_renamed", Moment::renamed, SIGKILL, true, Left::the_old_file},
        // Every other signal whose default action ends the process, by
        // terminating it or by dumping its core.
        SignalCase{"quit_once_written", Moment::new_file_written, SIGQUIT, false, Left::nothing},
        SignalCase{"alrm_once_written", Moment::new_file_written, SIGALRM, false, Left::nothing},
        SignalCase{"usr1_once_written", Moment::new_file_written, SIGUSR1, false, Left::nothing},
        SignalCase{"usr2_once_written", Moment::new_file_written, SIGUSR2, false, Left::nothing},
        SignalCase{"pipe_once_written", Moment::new_file_written, SIGPIPE, false, Left::nothing},
        SignalCase{"vtalrm_once_written", Moment::new_file_written, SIGVTALRM, false,
                   Left::nothing},
        SignalCase{"prof_once_written", Moment::new_file_written, SIGPROF, false, Left::nothing},
        SignalCase{"io_once_written", Moment::new_file_written, SIGIO, false, Left::nothing},
        SignalCase{"xcpu_once_written", Moment::new_file_written, SIGXCPU, false, Left::nothing},
        SignalCase{"xfsz_once_written", Moment::new_file_written, SIGXFSZ, false, Left::nothing},
        SignalCase{"abrt_once_written", Moment::new_file_written, SIGABRT, false, Left::nothing},
        SignalCase{"ill_once_written", Moment::new_file_written, SIGILL, false, Left::nothing},
        SignalCase{"sys_once_written", Moment::new_file_written, SIGSYS, false, Left::nothing},
        SignalCase{"pwr_once_written", Moment::new_file_written, SIGPWR, false, Left::nothing},
        SignalCase{"stkflt_once_written", Moment::new_file_written, SIGSTKFLT, false,
                   Left::nothing},
        SignalCase{"rtmin_once_written", Moment::new_file_written, SIGRTMIN, false, Left::nothing},
        SignalCase{"rtmax_once_made", Moment::new_file_made, SIGRTMAX, false, Left::nothing},
        // Ignored from the start, as under nohup or a parent that ignores
        // SIGPIPE: still ignored, and the run ends with the new answer.
        SignalCase{"hup_ignored", Moment::new_file_written, SIGHUP, true, Left::nothing, true},
        SignalCase{"pipe_ignored", Moment::new_file_made, SIGPIPE, true, Left::nothing, true},
        SignalCase{"usr1_ignored", Moment::new_file_written, SIGUSR1, true, Left::nothing, true},
        // Written in place, emptied first: a signal once the answer is in
        // leaves no old byte after it.
        SignalCase{"term_in_place", Moment::written_in_place, SIGTERM, true, Left::nothing, false,
                   true}),
    [](const auto& param) { return param.param.name; });

#endif  // __x86_64__

}  // namespace
}  // namespace vorlin::internal

#include "app/write_answer.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "util/failure.hpp"
#include "util/file_descriptor.hpp"

namespace vorlin::internal {
namespace {

// The directory part of a path and the name in it.
std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string name_in_directory(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr long kProcFileSystem = 0x9fa0;  // PROC_SUPER_MAGIC
constexpr int kMostLinks = 40;            // as the kernel follows at most

// The path of the regular file, or of the file not there yet, that `path`
// stands for at the end of its symbolic links, with `old` filled in when the
// file exists; none when the answer must be written in place: not a regular
// file, or a name the kernel makes up for an open descriptor (/dev/stdout,
// /proc/self/fd/N) and whose file a new one must not replace.
std::optional<std::string> replaceable_target(const std::string& path, struct stat& old) {
  std::string at = path;
  for (int links = 0; links <= kMostLinks; ++links) {
    if (name_in_directory(at).empty()) return std::nullopt;
    if (::lstat(at.c_str(), &old) != 0) {
      if (errno != ENOENT) return std::nullopt;
      old.st_mode = 0;
      return at;
    }
    if (!S_ISLNK(old.st_mode)) {
      if (!S_ISREG(old.st_mode)) return std::nullopt;
      return at;
    }
    const std::string directory = directory_of(at);
    struct statfs file_system {};
    if (::statfs(directory.c_str(), &file_system) != 0 ||
        static_cast<long>(file_system.f_type) == kProcFileSystem) {
      return std::nullopt;
    }
    std::string link(static_cast<std::size_t>(old.st_size > 0 ? old.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlink(at.c_str(), link.data(), link.size());
    // A link that grew since lstat, or that cannot be read, is left to open.
    if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) return std::nullopt;
    link.resize(static_cast<std::size_t>(length));
    at = link.front() == '/' ? link : directory + "/" + link;
  }
  return std::nullopt;
}

// The signals whose default action ends the process, by terminating it or
// by dumping its core: the standard ones and the real-time ones. While the
// new file is written each removes it, so that a stopped run leaves no
// stray file behind, and then ends the run as it would have. SIGKILL, which
// nothing catches, still leaves it, and so does signal 32, which the C
// library keeps below SIGRTMIN for its threads and refuses to hand out.
constexpr int kStandardEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                                          SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                                          SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                          SIGPROF, SIGIO,   SIGPWR,    SIGSYS};

struct EndingSignals {
  int numbers[_NSIG]{};
  std::size_t count = 0;
};

const EndingSignals& ending_signals() {
  static const EndingSignals signals = [] {
    EndingSignals all;
    for (const int signal_number : kStandardEndingSignals) all.numbers[all.count++] = signal_number;
    // SIGRTMIN is a call: the C library keeps the first few for itself.
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
      all.numbers[all.count++] = signal_number;
    }
    return all;
  }();
  return signals;
}

// The new file's name while a signal should remove it, kept in storage that
// is never freed: a handler running on another thread may still read it.
std::atomic<const char*> new_file_to_remove{nullptr};

std::string& new_file_name() {
  static std::string* const name = new std::string;
  return *name;
}
static_assert(std::atomic<const char*>::is_always_lock_free);

extern "C" void remove_new_file_and_end(int signal_number) {
  const int saved_errno = errno;
  const char* const name = new_file_to_remove.load();
  if (name != nullptr) ::unlink(name);
  // The handler was reset on entry (SA_RESETHAND); the signal, blocked until
  // the handler returns, then ends the process.
  ::raise(signal_number);
  errno = saved_errno;
}

// Removes the new file on an ending signal while it lives. A signal the
// process ignores, as SIGHUP under nohup or SIGPIPE left ignored by the
// parent, stays ignored (SIGXFSZ ignored makes a write past the size limit
// fail with EFBIG, which is reported); one with a handler of someone else's
// (a sanitizer's) keeps it.
class RemoveOnSignal {
 public:
  explicit RemoveOnSignal(const char* name) {
    new_file_to_remove.store(name);
    const EndingSignals& signals = ending_signals();
    struct sigaction handler {};
    handler.sa_handler = remove_new_file_and_end;
    handler.sa_flags = SA_RESETHAND;
    sigemptyset(&handler.sa_mask);
    for (std::size_t i = 0; i < signals.count; ++i) sigaddset(&handler.sa_mask, signals.numbers[i]);
    for (std::size_t i = 0; i < signals.count; ++i) {
      struct sigaction& before = saved_->before[i];
      saved_->taken[i] = ::sigaction(signals.numbers[i], nullptr, &before) == 0 &&
                         (before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_DFL &&
                         ::sigaction(signals.numbers[i], &handler, nullptr) == 0;
    }
  }
  RemoveOnSignal(const RemoveOnSignal&) = delete;
  RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;
  ~RemoveOnSignal() {
    const EndingSignals& signals = ending_signals();
    for (std::size_t i = 0; i < signals.count; ++i) {
      if (saved_->taken[i]) ::sigaction(signals.numbers[i], &saved_->before[i], nullptr);
    }
    new_file_to_remove.store(nullptr);
  }

 private:
  // What each signal had before, kept on the heap: 65 sigactions are 10 KiB,
  // more than half of a 16 KiB main stack (ulimit -s 16).
  struct Saved {
    struct sigaction before[_NSIG] {};
    bool taken[_NSIG]{};
  };
  std::unique_ptr<Saved> saved_ = std::make_unique<Saved>();
};

// Six letters or digits, so that a new file's name does not meet another
// run's.
std::string random_suffix() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[6];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // Good enough to tell this run's names from another's: O_EXCL settles
    // the rest.
    const auto mix = static_cast<unsigned long>(::getpid()) * 2654435761UL ^
                     static_cast<unsigned long>(std::clock()) ^
                     static_cast<unsigned long>(std::time(nullptr));
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
      bytes[i] = static_cast<unsigned char>(mix >> (8 * i));
    }
  }
  std::string suffix;
  for (const unsigned char byte : bytes) suffix += kLetters[byte % (sizeof kLetters - 1)];
  return suffix;
}

// A rename refused: a directory that takes no new name, or a file another
// user keeps from being replaced (a sticky directory) or that is mounted on
// its own. The answer is then written in place.
bool takes_no_new_file(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == EBUSY;
}

// Writes `text` to a new file beside `target` and renames it over `target`.
// False, with nothing changed, when the directory takes no new file there;
// a failure to write it is reported, with `name` for the file, once the new
// file is removed.
bool replace_whole(const std::string& target, const struct stat& old, std::string_view text,
                   const std::string& name) {
  const bool existed = old.st_mode != 0;
  // A file the user may not write is not replaced either: the write in place
  // meets the refusal and reports it.
  if (existed && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
  // ".NAME.XXXXXX": hidden beside the answer, and short enough for any file
  // system's limit on a name (255 bytes) whatever NAME's length.
  const std::string directory = directory_of(target);
  const std::string prefix = (directory == "/" ? "/" : directory + "/") + "." +
                             name_in_directory(target).substr(0, 200) + ".";
  std::string* const new_name = &new_file_name();
  std::optional<RemoveOnSignal> remove_on_signal;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    *new_name = prefix + random_suffix();
    remove_on_signal.emplace(new_name->c_str());
    // A new answer gets the mode a new file gets (0666 less the umask); a
    // replaced one keeps its own, set once the answer is in.
    fd = ::open(new_name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existed ? 0600 : 0666);
    if (fd >= 0) break;
    const int error = errno;
    remove_on_signal.reset();
    if (error == EEXIST) continue;
    // No room for another file is a fault of the write; any other reason
    // (a directory that refuses it, a name too long) is for the write in
    // place to meet or to report as it is.
    if (error == ENOSPC || error == EDQUOT || error == EMFILE || error == ENFILE ||
        error == ENOMEM) {
      fail_system(name, error);
    }
    return false;
  }
  if (fd < 0) return false;
  FileDescriptor file(fd);
  int error = write_fully(file.get(), text);
  if (error == 0 && existed) {
    struct stat now {};
    // Keeping the owner takes root, or a group the user is in; a file that
    // cannot keep it is still written (as cp and editors do). The mode comes
    // last, as a write or a change of owner clears set-id bits.
    if (::fstat(file.get(), &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(file.get(), old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid) {
      static_cast<void>(::fchown(file.get(), static_cast<uid_t>(-1), old.st_gid));
    }
    if (::fchmod(file.get(), old.st_mode & 07777) != 0) error = errno;
  }
  // No fsync: the rename alone makes a kill leave the old file or the new
  // one whole. Surviving a power cut too would take one, 1.2 ms a run on
  // ext4 here (9 ms at the slowest tenth), a tenth of reading a
  // 100,099-vertex tree; a power cut is not what this guards against.
  if (::close(file.release()) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(new_name->c_str());
    fail_system(name, error);
  }
  // Renamed over the old file, ext4 writes the new one out at once (its
  // auto_da_alloc), 0.5 ms a run; the two names swapped, and the old file
  // removed under the new one's name, cost a tenth of it. Where no swap is
  // to be had (another file system, an old kernel), a plain rename.
  if (existed &&
      ::renameat2(AT_FDCWD, new_name->c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    static_cast<void>(::unlink(new_name->c_str()));
    return true;
  }
  if (::rename(new_name->c_str(), target.c_str()) == 0) return true;
  error = errno;
  ::unlink(new_name->c_str());
  if (takes_no_new_file(error)) return false;
  fail_system(name, error);
}

// Emptied first, so that a run stopped part-way (a signal, a file-size
// limit) leaves at most the start of the new answer, never followed by the
// rest of the old one, which would pass for an answer. Writing over the old
// answer and cutting it to length after was faster by the block that ext4
// keeps (bench/HISTORY.md, "Start-up and output"), but only files that
// cannot be replaced by name come here.
void write_in_place(const std::string& path, std::string_view text) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (file.get() < 0) fail_system(path, errno);
  if (const int error = write_fully(file.get(), text); error != 0) {
    // Nor is a part of the new answer left after a failed write. The write's
    // fault is the one reported, whether or not the cut succeeds.
    struct stat info {};
    const bool cut =
        ::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) && ::ftruncate(file.get(), 0) == 0;
    static_cast<void>(cut);
    fail_system(path, error);
  }
  if (::close(file.release()) != 0) fail_system(path, errno);
}

}  // namespace

void write_answer(const std::string& path, std::string_view text) {
  struct stat old {};
  const std::optional<std::string> target = replaceable_target(path, old);
  if (!target || !replace_whole(*target, old, text, path)) write_in_place(path, text);
}

void write_answer_fd(int fd, std::string_view text, const std::string& name) {
  const int error = write_fully(fd, text);
  if (error != 0) fail_system(name, error);
}

}  // namespace vorlin::internal

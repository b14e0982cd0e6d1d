// The platform layer on POSIX systems (Linux, macOS, the BSDs).
#include <fcntl.h>
#include <limits.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "files/platform.h"

namespace teklind::platform {

namespace {

// A name holding a NUL byte would reach the file system cut at that byte and
// open some other file; it names no file.
bool usable_name(std::string_view name) {
  return !name.empty() && name.find('\0') == std::string_view::npos;
}

FileIdentity identity_from(const struct stat& st) {
  FileIdentity id;
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.index_low = static_cast<std::uint64_t>(st.st_ino);
  return id;
}

}  // namespace

int open_file(std::string_view name, OpenMode mode) {
  if (!usable_name(name)) {
    errno = ENOENT;
    return -1;
  }
  const std::string path(name);
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::read:
      flags |= O_RDONLY;
      break;
    case OpenMode::read_no_wait:
      flags |= O_RDONLY | O_NONBLOCK;
      break;
    case OpenMode::write_replace:
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      break;
  }
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool close_file(int fd) { return ::close(fd) == 0 || errno == EINTR; }

std::ptrdiff_t read_some(int fd, char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n >= 0) return n;
    if (errno != EINTR) return -1;
  }
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool truncate_empty(int fd) { return ::ftruncate(fd, 0) == 0; }

std::optional<FileFacts> facts_of(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  FileFacts facts;
  facts.directory = S_ISDIR(st.st_mode);
  facts.regular = S_ISREG(st.st_mode);
  facts.size = facts.regular ? static_cast<std::uint64_t>(st.st_size) : 0;
  facts.left = facts.size;
  const off_t at = facts.regular ? ::lseek(fd, 0, SEEK_CUR) : -1;
  if (at > 0) {
    const auto offset = static_cast<std::uint64_t>(at);
    facts.left = offset < facts.size ? facts.size - offset : 0;
  }
  facts.identity = identity_from(st);
  return facts;
}

std::optional<FileIdentity> identity_of(std::string_view name) {
  if (!usable_name(name)) return std::nullopt;
  const std::string path(name);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return identity_from(st);
}

std::string last_error_text() { return std::strerror(errno); }

bool is_terminal(int fd) { return ::isatty(fd) != 0; }

void prepare_process() {
  // A closed pipe on standard output, or a file grown past the size limit,
  // must end the run with a report and a failure status, not kill it
  // silently with a partial volume file left behind: ignored, the signals
  // turn into failed writes, which the writers report.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  end_run_on_interruption();
}

void restore_process() {}

std::optional<std::size_t> terminal_columns(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
  return size.ws_col;
}

}  // namespace teklind::platform

// Replacing a file whole, and interruption.
namespace teklind::platform {

namespace {

// Where a name's directory part ends: the name of its directory is
// everything before (empty: the current directory).
std::size_t directory_end(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// What a signal handler may use: fixed storage, set only while no signal can
// read it half written.
constexpr std::size_t KEPT_NAME_SIZE = 8192;
char doomed_name[KEPT_NAME_SIZE];
volatile std::sig_atomic_t doomed = 0;
volatile std::sig_atomic_t passing_width = 0;
volatile std::sig_atomic_t line_open = 0;
volatile std::sig_atomic_t stderr_terminal = 0;

void write_raw(int fd, const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, text, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}

void write_blanks(int fd, std::size_t count) {
  static const char blanks[64] = "                                                               ";
  while (count > 0) {
    const std::size_t n = count < 63 ? count : 63;
    write_raw(fd, blanks, n);
    count -= n;
  }
}

// Holds the interruptions back for the life of one step that must not be
// cut in two: a file made and named for removal, or a file renamed into
// place and no longer named so.
class InterruptionsHeld {
 public:
  InterruptionsHeld() {
    sigset_t interruptions;
    sigemptyset(&interruptions);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interruptions, signal_number);
    sigprocmask(SIG_BLOCK, &interruptions, &before_);
  }
  ~InterruptionsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  InterruptionsHeld(const InterruptionsHeld&) = delete;
  InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

 private:
  sigset_t before_;
};

extern "C" void on_interruption(int signal_number) {
  const bool had_file = doomed != 0;
  if (had_file) ::unlink(doomed_name);
  if (passing_width > 0) {
    // The two more blanks cover the ^C the terminal echoed after it.
    write_raw(STDERR, "\r", 1);
    write_blanks(STDERR, static_cast<std::size_t>(passing_width) + 2);
    write_raw(STDERR, "\r", 1);
  } else if (line_open != 0) {
    write_raw(STDOUT, "\n", 1);
  } else if (stderr_terminal != 0) {
    write_raw(STDERR, "\r  \r", 4);
  }
  const char* what = "signal";
  switch (signal_number) {
    case SIGINT:
      what = "SIGINT";
      break;
    case SIGTERM:
      what = "SIGTERM";
      break;
    case SIGHUP:
      what = "SIGHUP";
      break;
    default:
      break;
  }
  constexpr char lead[] = "teklind: interrupted by ";
  constexpr char kept[] = "; the volume file is left as it was";
  write_raw(STDERR, lead, sizeof lead - 1);
  write_raw(STDERR, what, std::strlen(what));
  if (had_file) write_raw(STDERR, kept, sizeof kept - 1);
  write_raw(STDERR, "\n", 1);
  ::_exit(128 + signal_number);
}

}  // namespace

std::string link_target(std::string_view name) {
  std::string path(name);
  if (!usable_name(name)) return path;
  // A loop of links ends as the system ends it, after a few dozen.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::string to(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= to.size()) break;
    to.resize(static_cast<std::size_t>(n));
    // A relative link is read from the link's own directory.
    if (to.front() != '/') to = path.substr(0, directory_end(path)) + to;
    path = std::move(to);
  }
  return path;
}

NameKind kind_of(std::string_view name) {
  if (!usable_name(name)) return NameKind::absent;
  const std::string path(name);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return NameKind::absent;
  return S_ISREG(st.st_mode) ? NameKind::plain : NameKind::other;
}

bool may_write(std::string_view name) {
  const std::string path(name);
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

int create_beside(std::string_view target, std::string& created) {
  if (!usable_name(target)) {
    errno = ENOENT;
    return -1;
  }
  const std::string path(target);
  const std::size_t cut = directory_end(path);
  // Short enough to fit a name's limit with what is added to it.
  std::string base = path.substr(cut, 180);
  mode_t mode = 0666;  // less the user's mask, as any new file
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists) mode = st.st_mode & 07777;
  // An interruption between making the file and naming it for removal
  // would leave it behind: it waits until the name is kept.
  const InterruptionsHeld held;
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    created = path.substr(0, cut) + "." + base + ".teklind-" + std::to_string(::getpid()) + "-" +
              std::to_string(attempt);
    const int fd =
        ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0) remove_on_interruption(created);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0 && errno == EINTR) {
      --attempt;
      continue;
    }
    if (fd >= 0 && exists) {
      // The mask would have taken away permissions the file had; its owner
      // and group are kept where the system lets this user keep them.
      ::fchmod(fd, mode);
      [[maybe_unused]] const int kept = ::fchown(fd, st.st_uid, st.st_gid);
    }
    return fd;
  }
  return -1;
}

bool replace_with(int fd, std::string_view created, std::string_view target) {
  const std::string from(created);
  const std::string to(target);
  if (::fsync(fd) != 0 && errno != EINVAL) {
    const int reason = errno;
    ::close(fd);
    errno = reason;
    return false;
  }
  if (::close(fd) != 0 && errno != EINTR) return false;
  // An interruption just after the rename would remove nothing, yet say
  // the volume file was left as it was: it waits until the name is let go.
  const InterruptionsHeld held;
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  remove_on_interruption({});
  return true;
}

bool remove_file(std::string_view name) {
  const std::string path(name);
  return ::unlink(path.c_str()) == 0;
}

void end_run_on_interruption() {
  stderr_terminal = ::isatty(STDERR) != 0 ? 1 : 0;
  struct sigaction action {};
  action.sa_handler = on_interruption;
  sigfillset(&action.sa_mask);  // one interruption is handled at a time
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before {};
    // A run started in the background by a shell without job control
    // ignores Ctrl-C meant for the foreground, and keeps ignoring it.
    if (::sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN &&
        signal_number != SIGTERM) {
      continue;
    }
    ::sigaction(signal_number, &action, nullptr);
  }
}

void remove_on_interruption(std::string_view name) {
  doomed = 0;
  if (name.empty() || name.size() >= KEPT_NAME_SIZE) return;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(doomed_name, name.data(), name.size());
  doomed_name[name.size()] = '\0';
  // The name is whole before the handler may read it.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  doomed = 1;
}

void passing_line_width(std::size_t width) {
  passing_width = static_cast<std::sig_atomic_t>(width < 4096 ? width : 4096);
}

void console_line_open(bool open) { line_open = open ? 1 : 0; }

}  // namespace teklind::platform

namespace teklind::platform {

bool is_pipe(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

}  // namespace teklind::platform

namespace teklind::platform {

Family family() { return Family::posix; }

int duplicate_standard_stream(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 3); }

std::vector<std::string> arguments_utf8(int argc, char** argv) {
  // The bytes of the arguments are the bytes of the names: taken as they come.
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return args;
}

}  // namespace teklind::platform

// The platform layer on POSIX systems (Linux, macOS, the BSDs).
#include <fcntl.h>
#include <limits.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/xattr.h>
#endif

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "files/platform.h"

namespace teklind::platform {

namespace {

// A name holding a NUL byte would reach the file system cut at that byte and
// open some other file; it names no file.
bool usable_name(std::string_view name) {
  return !name.empty() && name.find('\0') == std::string_view::npos;
}

// The standard streams that were closed when the program started.
bool closed_at_start[3] = {false, false, false};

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
  // A standard stream closed by the starter would be taken by the first file
  // opened by name, and that file read as the replies or written with the
  // transcript: each is kept taken by the null device, opened the wrong way
  // round so that every read or write fails as on the closed stream.
  for (const int fd : {STDIN, STDOUT, STDERR}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int taken = ::open("/dev/null", (fd == STDIN ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    if (taken >= 0 && taken != fd) {
      ::dup2(taken, fd);
      ::close(taken);
    }
    closed_at_start[fd] = true;
  }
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

// The signals whose default action ends the process and that a program may
// catch. SIGPIPE and SIGXFSZ are not among them: ignored, they turn into
// failed writes, which the writers report.
constexpr int ENDING_SIGNALS[] = {
    SIGHUP,    SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

struct SignalName {
  int number;
  const char* name;
};
constexpr SignalName SIGNAL_NAMES[] = {
    {SIGHUP, "SIGHUP"},       {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGTERM, "SIGTERM"},
    {SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"}, {SIGVTALRM, "SIGVTALRM"},
    {SIGPROF, "SIGPROF"},     {SIGXCPU, "SIGXCPU"},
#ifdef SIGPOLL
    {SIGPOLL, "SIGPOLL"},
#endif
#ifdef SIGPWR
    {SIGPWR, "SIGPWR"},
#endif
#ifdef SIGSTKFLT
    {SIGSTKFLT, "SIGSTKFLT"},
#endif
#ifdef SIGLOST
    {SIGLOST, "SIGLOST"},
#endif
};

// What a signal handler may use: fixed storage, set only while no signal can
// read it half written. The new volume file is removed through the
// directory it was made in, whatever the current directory by then.
constexpr std::size_t KEPT_NAME_SIZE = 4096;
char doomed_name[KEPT_NAME_SIZE];
volatile std::sig_atomic_t doomed_directory = -1;
volatile std::sig_atomic_t doomed = 0;
volatile std::sig_atomic_t passing_width = 0;
volatile std::sig_atomic_t line_open = 0;
volatile std::sig_atomic_t stderr_terminal = 0;
volatile std::sig_atomic_t passed_over = 0;
sigset_t ending_set;
bool ending_set_made = false;

const sigset_t& ending_signals() {
  if (!ending_set_made) {
    sigemptyset(&ending_set);
    for (const int signal_number : ENDING_SIGNALS) sigaddset(&ending_set, signal_number);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
      sigaddset(&ending_set, signal_number);
    }
#endif
    ending_set_made = true;
  }
  return ending_set;
}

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

// Writes the name of a signal: its own name where it has one, otherwise
// "signal N" (the real-time signals).
void write_signal_name(int signal_number) {
  for (const SignalName& known : SIGNAL_NAMES) {
    if (known.number == signal_number) {
      write_raw(STDERR, known.name, std::strlen(known.name));
      return;
    }
  }
  char digits[16];
  std::size_t at = sizeof digits;
  unsigned value = static_cast<unsigned>(signal_number);
  do {
    digits[--at] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && at > 0);
  write_raw(STDERR, "signal ", 7);
  write_raw(STDERR, digits + at, sizeof digits - at);
}

// Holds the interruptions back for the life of one step that must not be
// cut in two: a file made and named for removal.
class InterruptionsHeld {
 public:
  InterruptionsHeld() { sigprocmask(SIG_BLOCK, &ending_signals(), &before_); }
  ~InterruptionsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  InterruptionsHeld(const InterruptionsHeld&) = delete;
  InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

 private:
  sigset_t before_;
};

// Holds the interruptions back from the moment the named file changes until
// the run has told what happened to it.
void hold_interruptions() { sigprocmask(SIG_BLOCK, &ending_signals(), nullptr); }
void release_interruptions() { sigprocmask(SIG_UNBLOCK, &ending_signals(), nullptr); }

extern "C" void on_interruption(int signal_number) {
  if (passed_over != 0) return;
  const bool had_file = doomed != 0;
  if (had_file) ::unlinkat(static_cast<int>(doomed_directory), doomed_name, 0);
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
  constexpr char lead[] = "teklind: interrupted by ";
  constexpr char kept[] = "; the volume file is left as it was";
  write_raw(STDERR, lead, sizeof lead - 1);
  write_signal_name(signal_number);
  if (had_file) write_raw(STDERR, kept, sizeof kept - 1);
  write_raw(STDERR, "\n", 1);
  ::_exit(128 + signal_number);
}

// Names the new file `base` in the directory `directory` for removal on
// interruption; called with the interruptions held.
void doom(int directory, const std::string& base) {
  doomed = 0;
  if (base.size() >= KEPT_NAME_SIZE) return;
  std::memcpy(doomed_name, base.c_str(), base.size() + 1);
  doomed_directory = directory;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  doomed = 1;
}

void forget_doomed() {
  doomed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

// The end of the chain of symbolic links that starts at `name`, which need
// not exist; `name` itself when it is no link. The system has already let
// this user follow the chain: it is read only to find where the file lies.
std::string link_target(std::string_view name) {
  std::string path(name);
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

// A directory opened to make, rename and remove files in, by their names
// there; with search permission alone where the system allows it.
int open_directory(const std::string& path) {
  const std::string dir = path.empty() ? "." : path;
  int fd;
  do {
    fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
#ifdef O_PATH
  if (fd < 0 && errno == EACCES) fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
  return fd;
}

void close_quietly(int& fd) {
  if (fd >= 0) {
    const int reason = errno;
    ::close(fd);
    errno = reason;
  }
  fd = -1;
}

// Makes the new file in `directory`, named after `base`, with `mode` (less
// the user's mask) and named for removal at once. Returns the descriptor,
// open for reading and writing, or -1 with errno set.
int make_new_file(int directory, const std::string& base, mode_t mode, std::string& made) {
  const InterruptionsHeld held;
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    made = "." + base + ".teklind-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd =
        ::openat(directory, made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0) {
      doom(directory, made);
      return fd;
    }
    if (errno == EINTR) {
      --attempt;
      continue;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

#if defined(__linux__)

// The names of the extended attributes of `fd` (the access control list
// among them, as system.posix_acl_access); none where the file system keeps
// none. False with errno set when they cannot be read.
bool attribute_names(int fd, std::vector<std::string>& names) {
  names.clear();
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP || errno == ENOSYS;
    if (size == 0) return true;
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::flistxattr(fd, list.data(), list.size());
    if (got < 0 && errno == ERANGE) continue;  // one was added meanwhile
    if (got < 0) return false;
    list.resize(static_cast<std::size_t>(got));
    for (std::size_t at = 0; at < list.size();) {
      const std::size_t end = list.find('\0', at);
      const std::size_t stop = end == std::string::npos ? list.size() : end;
      if (stop > at) names.emplace_back(list, at, stop - at);
      at = stop + 1;
    }
    return true;
  }
  errno = ERANGE;
  return false;
}

// The value of one extended attribute; false with errno set.
bool attribute_value(int fd, const std::string& name, std::string& value) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return false;
    value.resize(static_cast<std::size_t>(got));
    return true;
  }
  errno = ERANGE;
  return false;
}

// Gives the new file `to` exactly the extended attributes of `from`: those
// it was given on creation (a directory's default access control list) and
// `from` lacks are removed.
bool carry_attributes(int from, int to, std::string& why) {
  std::vector<std::string> wanted;
  std::vector<std::string> had;
  if (!attribute_names(from, wanted) || !attribute_names(to, had)) {
    why = std::string("its extended attributes cannot be read: ") + std::strerror(errno);
    return false;
  }
  for (const std::string& name : had) {
    bool kept = false;
    for (const std::string& other : wanted) kept = kept || other == name;
    if (!kept && ::fremovexattr(to, name.c_str()) != 0) {
      why =
          "extended attribute " + name + " cannot be taken off a new file: " + std::strerror(errno);
      return false;
    }
  }
  std::string value;
  std::string present;
  for (const std::string& name : wanted) {
    if (!attribute_value(from, name, value)) {
      why = "its extended attribute " + name + " cannot be read: " + std::strerror(errno);
      return false;
    }
    if (attribute_value(to, name, present) && present == value) continue;
    if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) {
      why = "its extended attribute " + name +
            " cannot be given to a new file: " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

#else

// Where the access control lists cannot be read in the same way, a new
// file could grant more than the old one: the old one is written over.
bool carry_attributes(int, int, std::string& why) {
  why = "its access control list cannot be copied on this system";
  return false;
}

#endif

// Gives the new file `to` the owner, group, permissions (set-ID bits
// included), access control list and extended attributes of the named file
// `from`, or says why it cannot.
bool carry_over(int from, int to, std::string& why) {
  struct stat old_st {};
  struct stat new_st {};
  if (::fstat(from, &old_st) != 0 || ::fstat(to, &new_st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (old_st.st_nlink > 1) {
    why = "it has " + std::to_string(old_st.st_nlink) + " names";
    return false;
  }
  // The owner first: a change of owner takes the set-ID bits and file
  // capabilities away.
  if (old_st.st_uid != new_st.st_uid || old_st.st_gid != new_st.st_gid) {
    const uid_t owner = old_st.st_uid == new_st.st_uid ? static_cast<uid_t>(-1) : old_st.st_uid;
    const gid_t group = old_st.st_gid == new_st.st_gid ? static_cast<gid_t>(-1) : old_st.st_gid;
    if (::fchown(to, owner, group) != 0) {
      why = std::string(owner == static_cast<uid_t>(-1) ? "its group" : "its owner") +
            " cannot be given to a new file: " + std::strerror(errno);
      return false;
    }
  }
  if (!carry_attributes(from, to, why)) return false;
  const mode_t mode = old_st.st_mode & 07777;
  if (::fchmod(to, mode) != 0) {
    why = std::string("its permissions cannot be given to a new file: ") + std::strerror(errno);
    return false;
  }
  // The system may quietly drop a set-group-ID bit it does not let this
  // user set.
  if (::fstat(to, &new_st) != 0 || (new_st.st_mode & 07777) != mode ||
      new_st.st_uid != old_st.st_uid || new_st.st_gid != old_st.st_gid) {
    why = "its permissions cannot all be given to a new file";
    return false;
  }
  return true;
}

// Writes the whole of the new file `from` over the named file `to`, from
// its start, and cuts it to that length: the blocks it had are written over
// before any more are asked of the disk.
bool copy_into(int from, int to) {
  if (::lseek(from, 0, SEEK_SET) != 0 || ::lseek(to, 0, SEEK_SET) != 0) return false;
  static char block[65536];
  off_t total = 0;
  for (;;) {
    const std::ptrdiff_t n = read_some(from, block, sizeof block);
    if (n < 0) return false;
    if (n == 0) break;
    if (!write_all(to, std::string_view(block, static_cast<std::size_t>(n)))) return false;
    total += n;
  }
  if (::ftruncate(to, total) != 0) return false;
  return ::fsync(to) == 0 || errno == EINVAL;
}

void close_output(OutputFile& file) {
  close_quietly(file.fd);
  close_quietly(file.target_fd);
  close_quietly(file.directory_fd);
}

}  // namespace

bool open_output(std::string_view name, OutputFile& file) {
  file = OutputFile{};
  if (!usable_name(name)) {
    errno = ENOENT;
    return false;
  }
  const std::string path(name);
  // Opened as any program of the user's opens a file to write it, nothing
  // emptied: the system's rules for links in shared directories, the
  // permissions and the access control lists all apply as to the shell's >.
  int target;
  do {
    target = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  } while (target < 0 && errno == EINTR);
  struct stat st {};
  if (target >= 0) {
    if (::fstat(target, &st) != 0) {
      close_quietly(target);
      return false;
    }
    if (S_ISREG(st.st_mode) && st.st_uid != ::geteuid()) {
      // The shell's > also asks to create the file, and the system refuses
      // that for another user's file in a shared sticky directory where it
      // protects such files (fs.protected_regular): asked the same way, it
      // gives the same answer. The file exists, so nothing is created.
      int probe;
      do {
        probe = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
      } while (probe < 0 && errno == EINTR);
      if (probe < 0) {
        close_quietly(target);
        return false;
      }
      ::close(probe);
    }
    if (!S_ISREG(st.st_mode)) {
      // A device or a FIFO has no previous content to keep.
      file.fd = target;
      file.way = OutputWay::direct;
      return true;
    }
  } else if (errno != ENOENT) {
    return false;
  }
  // Where the file lies, or is to lie: a link leads there, and stays.
  struct stat link_st {};
  const bool is_link = ::lstat(path.c_str(), &link_st) == 0 && S_ISLNK(link_st.st_mode);
  const std::string where = is_link ? link_target(path) : path;
  const std::size_t cut = directory_end(where);
  file.target_base = where.substr(cut);
  if (file.target_base.empty()) {
    close_quietly(target);
    errno = EISDIR;
    return false;
  }
  file.target_fd = target;
  file.directory_fd = open_directory(where.substr(0, cut));
  if (file.directory_fd < 0 && target < 0) return false;
  // Short enough to fit a name's limit with what is added to it.
  const std::string base = file.target_base.substr(0, 180);
  if (file.directory_fd >= 0) {
    // A new file is readable by its owner alone until it has the
    // permissions of the file it replaces.
    file.fd =
        make_new_file(file.directory_fd, base, target >= 0 ? 0600 : 0666, file.temporary_base);
    if (file.fd >= 0) {
      file.temporary = where.substr(0, cut) + file.temporary_base;
      file.way = OutputWay::replace;
      return true;
    }
  }
  // No file can be made beside it (a shared results folder, a read-only
  // directory): made in the system's temporary directory, then copied in.
  // A name that does not exist yet cannot be made either.
  const std::string why = std::strerror(errno);
  if (target < 0) {
    close_output(file);
    return false;
  }
  close_quietly(file.directory_fd);
  const char* const tmpdir = std::getenv("TMPDIR");
  std::string temporary_directory = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  file.directory_fd = open_directory(temporary_directory);
  if (file.directory_fd >= 0) {
    file.fd = make_new_file(file.directory_fd, base, 0600, file.temporary_base);
  }
  if (file.fd < 0) {
    close_output(file);
    return false;
  }
  if (temporary_directory.back() != '/') temporary_directory += '/';
  file.temporary = temporary_directory + file.temporary_base;
  file.way = OutputWay::copy;
  file.copy_reason = "no new file can be made beside it: " + why;
  return true;
}

bool finish_output(OutputFile& file) {
  if (file.way == OutputWay::direct) {
    hold_interruptions();
    const int fd = std::exchange(file.fd, -1);
    if (::close(fd) != 0 && errno != EINTR) {
      release_interruptions();
      return false;
    }
    return true;
  }
  // The lines are on the disk before the named file changes.
  if (::fsync(file.fd) != 0 && errno != EINVAL) return false;
  if (file.way == OutputWay::replace && file.target_fd >= 0) {
    std::string why;
    if (!carry_over(file.target_fd, file.fd, why)) {
      file.way = OutputWay::copy;
      file.copy_reason = why;
    }
  }
  hold_interruptions();
  if (file.way == OutputWay::replace) {
    // Only the file the name led to at the start is replaced: a name that
    // was moved or given to another file since is written over in place.
    struct stat now {};
    struct stat opened {};
    if (file.target_fd >= 0 &&
        (::fstat(file.target_fd, &opened) != 0 ||
         ::fstatat(file.directory_fd, file.target_base.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
         !same_file(now, opened))) {
      file.way = OutputWay::copy;
      file.copy_reason = "its name was moved or given to another file during the run";
    } else if (::renameat(file.directory_fd, file.temporary_base.c_str(), file.directory_fd,
                          file.target_base.c_str()) == 0) {
      forget_doomed();
      // The new name survives a power cut only once its directory is on
      // the disk too.
      ::fsync(file.directory_fd);
      file.temporary.clear();
      close_output(file);
      return true;
    } else if (file.target_fd >= 0) {
      // A file mounted on its own, or one in a shared directory that
      // another user owns, cannot be renamed over, but may be written.
      file.way = OutputWay::copy;
      file.copy_reason = std::string("it cannot be renamed over: ") + std::strerror(errno);
    } else {
      release_interruptions();
      return false;
    }
  }
  if (!copy_into(file.fd, file.target_fd)) {
    release_interruptions();
    return false;
  }
  ::unlinkat(file.directory_fd, file.temporary_base.c_str(), 0);
  forget_doomed();
  file.temporary.clear();
  close_output(file);
  return true;
}

void abandon_output(OutputFile& file) {
  if (!file.temporary.empty()) {
    const InterruptionsHeld held;
    ::unlinkat(file.directory_fd, file.temporary_base.c_str(), 0);
    forget_doomed();
    file.temporary.clear();
  }
  close_output(file);
}

void let_interruptions_through() {
  passed_over = 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  release_interruptions();
}

void end_run_on_interruption() {
  stderr_terminal = ::isatty(STDERR) != 0 ? 1 : 0;
  struct sigaction action {};
  action.sa_handler = on_interruption;
  sigfillset(&action.sa_mask);  // one interruption is handled at a time
  for (int signal_number = 1; signal_number < 65; ++signal_number) {
    if (sigismember(&ending_signals(), signal_number) != 1) continue;
    struct sigaction before {};
    // A run started in the background by a shell without job control
    // ignores Ctrl-C meant for the foreground, and keeps ignoring it; so
    // does every signal its starter chose to ignore, but the request to end.
    if (::sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN &&
        signal_number != SIGTERM) {
      continue;
    }
    ::sigaction(signal_number, &action, nullptr);
  }
}

void passing_line_width(std::size_t width) {
  passing_width = static_cast<std::sig_atomic_t>(width < 4096 ? width : 4096);
}

void console_line_open(bool open) { line_open = open ? 1 : 0; }

bool standard_stream_closed(int fd) { return fd >= 0 && fd < 3 && closed_at_start[fd]; }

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

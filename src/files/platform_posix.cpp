// The platform layer on POSIX systems (Linux, macOS, the BSDs).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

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
}

void restore_process() {}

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

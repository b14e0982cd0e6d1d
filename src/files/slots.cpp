#include "files/slots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "text/runend.h"

namespace teklind {

namespace {

struct OpenFile {
  int fd = -1;
  std::string name;
  dev_t device = 0;
  ino_t inode = 0;
  std::unique_ptr<LineReader> reader;  // input files only
  ~OpenFile() {
    reader.reset();
    if (fd >= 0) ::close(fd);
  }
};

std::array<std::unique_ptr<OpenFile>, LAST_SLOT - FIRST_SLOT + 1> slots;

std::unique_ptr<OpenFile>& entry(std::int32_t slot) {
  if (slot < FIRST_SLOT || slot > LAST_SLOT) REPORT_CALL_ERROR("FILE SLOT");
  return slots[static_cast<std::size_t>(slot - FIRST_SLOT)];
}

OpenFile& open_entry(std::int32_t slot) {
  auto& file = entry(slot);
  if (!file) REPORT_CALL_ERROR("FILE SLOT");
  return *file;
}

bool install(std::int32_t slot, int fd, std::string_view name, bool allow_directory = false) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || (S_ISDIR(st.st_mode) && !allow_directory)) {
    ::close(fd);
    return false;
  }
  auto file = std::make_unique<OpenFile>();
  file->fd = fd;
  file->name = std::string(name);
  file->device = st.st_dev;
  file->inode = st.st_ino;
  entry(slot) = std::move(file);
  return true;
}

// A name holding a NUL byte would reach the file system cut at that byte and
// open some other file; it names no file.
bool usable_path(const std::string& path) {
  return !path.empty() && path.find('\0') == std::string::npos;
}

int open_retrying(const std::string& name, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

std::int32_t FIND_FREE_SLOT() {
  for (std::int32_t slot = FIRST_SLOT; slot <= LAST_SLOT; ++slot) {
    if (!entry(slot)) return slot;
  }
  RunEnd end;
  end.console_notice = " *** No more unit numbers to open files ***\n";
  throw end;
}

void CLOSE_ALL_FILES() {
  for (auto& file : slots) file.reset();
}

bool open_input_slot(std::int32_t slot, std::string_view name, std::string what,
                     bool allow_directory) {
  if (entry(slot)) REPORT_CALL_ERROR("FILE SLOT");
  const std::string path(name);
  if (!usable_path(path)) return false;
  const int fd = open_retrying(path, O_RDONLY);
  if (fd < 0 || !install(slot, fd, name, allow_directory)) return false;
  OpenFile& file = open_entry(slot);
  file.reader = std::make_unique<LineReader>(fd, false, std::move(what));
  return true;
}

bool open_output_slot(std::int32_t slot, std::string_view name) {
  if (entry(slot)) REPORT_CALL_ERROR("FILE SLOT");
  const std::string path(name);
  if (!usable_path(path)) return false;
  const int fd = open_retrying(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  return fd >= 0 && install(slot, fd, name);
}

void close_slot(std::int32_t slot) { entry(slot).reset(); }

void finish_output_slot(std::int32_t slot) {
  std::unique_ptr<OpenFile> file = std::move(entry(slot));
  if (!file) REPORT_CALL_ERROR("FILE SLOT");
  const int fd = std::exchange(file->fd, -1);
  if (::close(fd) != 0 && errno != EINTR) {
    RunEnd end;
    end.exit_status = EXIT_OUTPUT_FAILED;
    end.error_report = "teklind: cannot write file " + file->name + ": " + std::strerror(errno);
    throw end;
  }
}

bool slot_in_use(std::int32_t slot) { return entry(slot) != nullptr; }

LineReader& slot_reader(std::int32_t slot) {
  OpenFile& file = open_entry(slot);
  if (!file.reader) REPORT_CALL_ERROR("FILE SLOT");
  return *file.reader;
}

void slot_write(std::int32_t slot, std::string_view text) {
  OpenFile& file = open_entry(slot);
  while (!text.empty()) {
    const ssize_t n = ::write(file.fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      RunEnd end;
      end.exit_status = EXIT_OUTPUT_FAILED;
      end.error_report = "teklind: cannot write file " + file.name + ": " + std::strerror(errno);
      // Volume lines cut short by a full disk would pass for a complete but
      // shorter volume file: a failed run leaves the file empty (a device
      // has nothing to take back).
      [[maybe_unused]] const int emptied = ::ftruncate(file.fd, 0);
      throw end;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void slot_write_line(std::int32_t slot, std::string_view text) {
  std::string line(text);
  line += "\r\n";
  slot_write(slot, line);
}

bool open_in_this_run(std::string_view name) {
  const std::string path(name);
  struct stat st {};
  if (!usable_path(path) || ::stat(path.c_str(), &st) != 0) return false;
  for (const auto& file : slots) {
    if (file && file->device == st.st_dev && file->inode == st.st_ino) return true;
  }
  return false;
}

}  // namespace teklind

#include "files/slots.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "files/platform.h"
#include "text/runend.h"

namespace teklind {

namespace {

struct OpenFile {
  int fd = -1;
  std::string name;
  std::optional<platform::FileIdentity> identity;
  std::unique_ptr<LineReader> reader;  // input files only
  bool standard_stream = false;        // standard input or output, not a file by name
  ~OpenFile() {
    reader.reset();
    if (fd >= 0) platform::close_file(fd);
  }
};

std::array<std::unique_ptr<OpenFile>, LAST_SLOT - FIRST_SLOT + 1> slots;

// Files that are no longer on a slot but must not be replaced by the volume
// file in this run: the settings files, read again at the start of every
// run, and the files behind the console.
std::vector<platform::FileIdentity> guarded;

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
  const std::optional<platform::FileFacts> facts = platform::facts_of(fd);
  if (!facts || (facts->directory && !allow_directory)) {
    platform::close_file(fd);
    return false;
  }
  auto file = std::make_unique<OpenFile>();
  file->fd = fd;
  file->name = std::string(name);
  file->identity = facts->identity;
  entry(slot) = std::move(file);
  return true;
}

[[noreturn]] void write_failed(const OpenFile& file, const std::string& reason) {
  RunEnd end;
  end.exit_status = EXIT_OUTPUT_FAILED;
  end.error_report = "teklind: cannot write file " + file.name + ": " + reason;
  throw end;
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
  guarded.clear();
}

bool open_input_slot(std::int32_t slot, std::string_view name, std::string what,
                     bool allow_directory) {
  if (entry(slot)) REPORT_CALL_ERROR("FILE SLOT");
  const int fd = platform::open_file(name, platform::OpenMode::read);
  if (fd < 0 || !install(slot, fd, name, allow_directory)) return false;
  OpenFile& file = open_entry(slot);
  file.reader = std::make_unique<LineReader>(fd, false, std::move(what));
  return true;
}

bool open_output_slot(std::int32_t slot, std::string_view name) {
  if (entry(slot)) REPORT_CALL_ERROR("FILE SLOT");
  const int fd = platform::open_file(name, platform::OpenMode::write_replace);
  return fd >= 0 && install(slot, fd, name);
}

void close_slot(std::int32_t slot) { entry(slot).reset(); }

void finish_output_slot(std::int32_t slot) {
  std::unique_ptr<OpenFile> file = std::move(entry(slot));
  if (!file) REPORT_CALL_ERROR("FILE SLOT");
  const int fd = std::exchange(file->fd, -1);
  if (!platform::close_file(fd)) write_failed(*file, platform::last_error_text());
}

bool slot_in_use(std::int32_t slot) { return entry(slot) != nullptr; }

LineReader& slot_reader(std::int32_t slot) {
  OpenFile& file = open_entry(slot);
  if (!file.reader) REPORT_CALL_ERROR("FILE SLOT");
  return *file.reader;
}

void slot_write(std::int32_t slot, std::string_view text) {
  OpenFile& file = open_entry(slot);
  if (!platform::write_all(file.fd, text)) {
    // Volume lines cut short by a full disk or a file-size limit would pass
    // for a complete but shorter volume file: a failed run leaves the file
    // empty (a device has nothing to take back).
    const std::string reason = platform::last_error_text();
    // Standard output may be a file the user appends to: not ours to empty.
    if (!file.standard_stream) platform::truncate_empty(file.fd);
    write_failed(file, reason);
  }
}

void slot_write_line(std::int32_t slot, std::string_view text) {
  std::string line(text);
  line += "\r\n";
  slot_write(slot, line);
}

bool open_in_this_run(std::string_view name) {
  const std::optional<platform::FileIdentity> id = platform::identity_of(name);
  if (!id) return false;
  for (const auto& file : slots) {
    if (file && file->identity == id) return true;
  }
  for (const platform::FileIdentity& kept : guarded) {
    if (kept == *id) return true;
  }
  return false;
}

void guard_after_close(std::int32_t slot) {
  const OpenFile& file = open_entry(slot);
  if (file.identity) guarded.push_back(*file.identity);
}

void guard_console_files() {
  for (const int fd : {platform::STDIN, platform::STDOUT, platform::STDERR}) {
    const std::optional<platform::FileFacts> facts = platform::facts_of(fd);
    // Only a plain file can be replaced to harm: a terminal, a pipe or the
    // null device named as the volume file is no loss.
    if (facts && facts->regular && facts->identity) guarded.push_back(*facts->identity);
  }
}

}  // namespace teklind

namespace teklind {

namespace {

// A standard stream is taken whatever it leads to, but a directory: some
// systems cannot tell the facts of every kind of stream (Wine, of a file the
// shell redirected), and a stream is no name the volume file could replace.
bool install_stream(std::int32_t slot, int fd, std::string_view name) {
  if (fd < 0) return false;
  const std::optional<platform::FileFacts> facts = platform::facts_of(fd);
  if (facts && facts->directory) {
    platform::close_file(fd);
    return false;
  }
  auto file = std::make_unique<OpenFile>();
  file->fd = fd;
  file->name = std::string(name);
  if (facts) file->identity = facts->identity;
  file->standard_stream = true;
  entry(slot) = std::move(file);
  return true;
}

}  // namespace

bool open_standard_input_slot(std::int32_t slot, std::string_view name, std::string what) {
  if (entry(slot)) REPORT_CALL_ERROR("FILE SLOT");
  const int fd = platform::duplicate_standard_stream(platform::STDIN);
  if (!install_stream(slot, fd, name)) return false;
  open_entry(slot).reader = std::make_unique<LineReader>(fd, false, std::move(what));
  return true;
}

bool open_standard_output_slot(std::int32_t slot, std::string_view name) {
  if (entry(slot)) REPORT_CALL_ERROR("FILE SLOT");
  return install_stream(slot, platform::duplicate_standard_stream(platform::STDOUT), name);
}

}  // namespace teklind

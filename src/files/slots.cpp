#include "files/slots.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "files/console.h"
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
  // An output file written beside the file it is to replace: its name, and
  // the name it takes once complete. Until then it is removed at every end.
  std::string temporary;
  std::string target;
  ~OpenFile() {
    reader.reset();
    if (fd >= 0) platform::close_file(fd);
    if (!temporary.empty()) {
      platform::remove_file(temporary);
      platform::remove_on_interruption({});
    }
  }
};

// Why the last file could not be opened on a slot.
std::string open_failure;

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
    open_failure = facts ? std::strerror(EISDIR) : platform::last_error_text();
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
  if (fd < 0) open_failure = platform::last_error_text();
  if (fd < 0 || !install(slot, fd, name, allow_directory)) return false;
  OpenFile& file = open_entry(slot);
  file.reader = std::make_unique<LineReader>(fd, false, std::move(what));
  return true;
}

bool open_output_slot(std::int32_t slot, std::string_view name) {
  if (entry(slot)) REPORT_CALL_ERROR("FILE SLOT");
  // A link is followed: the file it leads to is replaced, the link stays.
  std::string target = platform::link_target(name);
  const platform::NameKind kind = platform::kind_of(target);
  if (kind == platform::NameKind::other) {
    // A device or a FIFO has no previous content to keep: written directly.
    const int fd = platform::open_file(name, platform::OpenMode::write_replace);
    if (fd < 0) open_failure = platform::last_error_text();
    return fd >= 0 && install(slot, fd, name);
  }
  // A file the user may not write is refused here, as it always was, though
  // its directory would let a new file take its place.
  if (kind == platform::NameKind::plain && !platform::may_write(target)) {
    open_failure = platform::last_error_text();
    return false;
  }
  std::string temporary;
  const int fd = platform::create_beside(target, temporary);
  if (fd < 0 && kind == platform::NameKind::plain) {
    // A file the user may write in a directory where no new file may be
    // made (a shared results folder, say) is still written, in place, as it
    // always was; but a run that fails then leaves it emptied, so say so.
    const std::string why = platform::last_error_text();
    const int in_place = platform::open_file(name, platform::OpenMode::write_replace);
    if (in_place < 0) {
      open_failure = platform::last_error_text();
      return false;
    }
    console_warning("cannot make a new file beside " + std::string(name) + " (" + why +
                    "); it is written in place, and a run that fails leaves it empty");
    return install(slot, in_place, name);
  }
  if (fd < 0) {
    open_failure = platform::last_error_text();
    return false;
  }
  if (!install(slot, fd, name)) {
    platform::remove_file(temporary);
    platform::remove_on_interruption({});
    return false;
  }
  OpenFile& file = open_entry(slot);
  file.temporary = std::move(temporary);
  file.target = std::move(target);
  return true;
}

const std::string& last_open_failure() { return open_failure; }

void close_slot(std::int32_t slot) { entry(slot).reset(); }

void finish_output_slot(std::int32_t slot) {
  std::unique_ptr<OpenFile> file = std::move(entry(slot));
  if (!file) REPORT_CALL_ERROR("FILE SLOT");
  const int fd = std::exchange(file->fd, -1);
  if (file->temporary.empty()) {
    if (!platform::close_file(fd)) write_failed(*file, platform::last_error_text());
    return;
  }
  // Only now, complete and on the disk, does the file replace the old one.
  if (!platform::replace_with(fd, file->temporary, file->target)) {
    write_failed(*file, platform::last_error_text());
  }
  file->temporary.clear();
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
    // for a complete but shorter volume file. A file written beside the
    // volume file is removed at the end of the run; one written in place is
    // emptied (a device has nothing to take back).
    const std::string reason = platform::last_error_text();
    // Standard output may be a file the user appends to: not ours to empty.
    if (file.temporary.empty() && !file.standard_stream) platform::truncate_empty(file.fd);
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
    if (!facts || !facts->identity) continue;
    // Volume lines sent into the replies being read would be read back as
    // replies, or block the run for ever once the pipe is full; sent to the
    // transcript's pipe or file, they would mix with it. A terminal is
    // guarded only as the replies' source; the null device never.
    const bool guarded_kind = facts->regular || platform::is_pipe(fd) ||
                              (fd == platform::STDIN && platform::is_terminal(fd));
    if (guarded_kind) guarded.push_back(*facts->identity);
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

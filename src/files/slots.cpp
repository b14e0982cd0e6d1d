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
#include "text/shown.h"

namespace teklind {

namespace {

struct OpenFile {
  int fd = -1;
  std::string name;
  std::optional<platform::FileIdentity> identity;
  std::unique_ptr<LineReader> reader;  // input files only
  bool standard_stream = false;        // standard input or output, not a file by name
  // The volume file: the new file that takes its lines, and what it is to
  // replace once complete. Until then the new file is removed at every end.
  bool output = false;
  platform::OutputFile out;
  ~OpenFile() {
    reader.reset();
    if (output) {
      platform::abandon_output(out);
    } else if (fd >= 0) {
      platform::close_file(fd);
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
  end.error_report = "teklind: cannot write file " + shown_argument(file.name) + ": " + reason;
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
  // The name is opened as the user's shell would open it to write it; a
  // link is followed, the file it leads to replaced, and the link kept.
  platform::OutputFile out;
  if (!platform::open_output(name, out)) {
    open_failure = platform::last_error_text();
    return false;
  }
  auto file = std::make_unique<OpenFile>();
  file->fd = out.fd;
  file->name = std::string(name);
  file->output = true;
  file->out = std::move(out);
  // The identity is that of the named file, which the console's files and
  // the settings files are checked against.
  if (const auto facts =
          platform::facts_of(file->out.target_fd >= 0 ? file->out.target_fd : file->out.fd)) {
    file->identity = facts->identity;
  }
  entry(slot) = std::move(file);
  return true;
}

const std::string& last_open_failure() { return open_failure; }

void close_slot(std::int32_t slot) { entry(slot).reset(); }

void finish_output_slot(std::int32_t slot) {
  std::unique_ptr<OpenFile> file = std::move(entry(slot));
  if (!file) REPORT_CALL_ERROR("FILE SLOT");
  if (!file->output) {
    const int fd = std::exchange(file->fd, -1);
    if (!platform::close_file(fd)) write_failed(*file, platform::last_error_text());
    return;
  }
  // Only now, complete and on the disk, does the file take the place of the
  // old one.
  if (!platform::finish_output(file->out)) write_failed(*file, platform::last_error_text());
  file->fd = -1;
  if (!file->out.copy_reason.empty()) {
    console_warning(std::string(file->name) + " was written over in place, not replaced whole (" +
                    file->out.copy_reason + ")");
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
  if (!platform::write_all(file.fd, text)) {
    // Volume lines cut short by a full disk or a file-size limit would pass
    // for a complete but shorter volume file: the new file is removed at the
    // end of the run, and the named one left as it was (a device has
    // nothing to take back).
    write_failed(file, platform::last_error_text());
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
  // The settings files are read again by every run, whether this one read
  // them or not (a date order given on the command line): written with
  // volume lines, they would end the next run.
  for (const std::string_view settings : {"settings.fig", "files.fig"}) {
    if (const auto id = platform::identity_of(settings)) guarded.push_back(*id);
  }
}

bool names_standard_output(std::string_view name) {
  const std::optional<platform::FileIdentity> id = platform::identity_of(name);
  const std::optional<platform::FileFacts> out = platform::facts_of(platform::STDOUT);
  if (!id || !out || out->identity != id) return false;
  // Volume lines written into a file this run reads would be read back.
  const std::optional<platform::FileFacts> in = platform::facts_of(platform::STDIN);
  if (in && in->identity == id) return false;
  for (const auto& file : slots) {
    if (file && file->reader && file->identity == id) return false;
  }
  return true;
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
  if (platform::standard_stream_closed(platform::STDIN)) {
    open_failure = "standard input was closed when teklind started";
    return false;
  }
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

// The operating system as the rest of the program sees it: files opened by
// name, read and written through descriptors, asked for their identity and
// size; the terminal test; the process set-up. Each platform has one source
// file implementing this header (platform_posix.cpp, platform_windows.cpp);
// nothing else in the program calls the operating system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace teklind::platform {

// Standard input, output and error as descriptors.
inline constexpr int STDIN = 0;
inline constexpr int STDOUT = 1;
inline constexpr int STDERR = 2;

// What makes a file the same file whatever name, case, link or short name
// leads to it: the device and inode, or the volume serial number and file
// index.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t index_low = 0;
  std::uint64_t index_high = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What an open descriptor leads to.
struct FileFacts {
  bool directory = false;
  bool regular = false;    // a plain file, whose size means something
  std::uint64_t size = 0;  // bytes, for a regular file
  // The bytes from where reading stands to the end, for a regular file: all
  // of it when just opened, less when standard input was partly read before
  // the run (a header line skipped by the script that started it).
  std::uint64_t left = 0;
  std::optional<FileIdentity> identity;  // absent where the system cannot tell
};

enum class OpenMode {
  read,           // an existing file, read only
  read_no_wait,   // the same, without waiting on a FIFO or device with no writer
  write_replace,  // created, or emptied when it exists
};

// Opens the file whose name is `name` (UTF-8) in binary mode, never
// inherited by other programs. Returns the descriptor, or -1 with the
// reason left for error_text(). A name holding a NUL byte names no file.
[[nodiscard]] int open_file(std::string_view name, OpenMode mode);
// Closes a descriptor; false when the system reports a failure (some file
// systems report a failed write only then).
bool close_file(int fd);

// Reads up to `size` bytes. Returns the count (0 at the end of the input),
// or -1 on failure; an interrupted read is retried.
[[nodiscard]] std::ptrdiff_t read_some(int fd, char* data, std::size_t size);
// Writes all of `data`. Returns false on failure (the reason is then left
// for error_text()); interrupted and partial writes are continued.
[[nodiscard]] bool write_all(int fd, std::string_view data);
// Empties a file open for writing.
bool truncate_empty(int fd);

// Facts of an open descriptor; absent when the system cannot say.
[[nodiscard]] std::optional<FileFacts> facts_of(int fd);
// Identity of the file that `name` leads to; absent when none.
[[nodiscard]] std::optional<FileIdentity> identity_of(std::string_view name);

// The reason for the last failed call above, in words.
[[nodiscard]] std::string last_error_text();

// True when the descriptor is an interactive console or terminal.
[[nodiscard]] bool is_terminal(int fd);

// Sets up the process before the first prompt: a closed pipe or a file-size
// limit must turn into a failed write with a report, not a silent death;
// standard input and output are taken as bytes; a console shows UTF-8 names.
// Whatever is changed for the console is put back by restore_process().
void prepare_process();
void restore_process();

// The width of the terminal or console on `fd`, in columns; absent when
// the descriptor is none or the system cannot say.
[[nodiscard]] std::optional<std::size_t> terminal_columns(int fd);

}  // namespace teklind::platform

// Replacing a file whole. The volume file is written to a new file and put
// in place of the named one only once complete, so that a run that fails or
// is interrupted leaves the previous volume file exactly as it was.
namespace teklind::platform {

// How the lines reach the named file.
enum class OutputWay {
  direct,   // a device or a FIFO: written as it is, nothing to keep
  replace,  // a new file beside it, renamed over it when complete
  copy,     // a new file elsewhere, copied into the named file when complete
};

// The volume file while it is written. `fd` takes the lines; the rest
// belongs to the platform layer.
struct OutputFile {
  int fd = -1;
  OutputWay way = OutputWay::direct;
  // Why the named file is copied into in place, not replaced; empty when it
  // is replaced (or written directly).
  std::string copy_reason;
  // The file the name led to when it was opened, -1 when there was none
  // yet; the directory it is in, where the new file is made; their names.
  int target_fd = -1;
  int directory_fd = -1;
  std::string target_base;
  std::string temporary;       // full name of the new file
  std::string temporary_base;  // its name in `directory_fd`, when made there
};

// Opens `name` to be written as the volume file. The name is opened for
// writing as the system opens it for the user's own programs (links
// followed, with whatever protections the system puts on them; no file is
// emptied), and a new file made to take the lines, beside the file where
// the directory allows, in the system's temporary directory otherwise. The
// new file is named for removal on interruption. False, with the reason
// left for last_error_text(), when the name cannot be written.
[[nodiscard]] bool open_output(std::string_view name, OutputFile& file);

// Puts the complete lines in place of the named file: the file that the
// open reached is replaced, with its owner, group, permissions, access
// control list and extended attributes, or written over in place where it
// cannot be replaced without losing one of them, or where it has other
// names (`copy_reason` then says why). Interruptions are held from the
// moment the named file changes until let_interruptions_through(), so that
// what is told of the run matches what happened to the file. False, with
// the reason left for last_error_text(), when the file could not be put in
// place; interruptions are then let through and the named file is as it was
// (unless a copy in place was cut short by the disk).
[[nodiscard]] bool finish_output(OutputFile& file);

// Closes what `file` holds open and removes its new file: the named file is
// left as it was. Nothing happens for a file already finished.
void abandon_output(OutputFile& file);

// The run has told its user the volume file is written: an interruption
// held back since can no longer change its outcome, and is passed over.
void let_interruptions_through();

// Every signal that ends the process and can be caught, or Ctrl-C,
// Ctrl-Break and the console window closing on Windows, ends the run at
// once. Before it ends, the new volume file is removed, the passing line
// wiped or the console's open line ended, one line told on standard error,
// and the exit status is 128 + the signal number, as shells give it.
void end_run_on_interruption();
// The width of the passing line now shown on standard error; 0: none.
void passing_line_width(std::size_t width);
// Whether a prompt's line on standard output is open.
void console_line_open(bool open);

// True when standard input (STDIN), output or error was closed when the
// program started; such a descriptor is kept taken, so that no file opened
// by name can pass for the stream, and fails every read or write.
[[nodiscard]] bool standard_stream_closed(int fd);

}  // namespace teklind::platform

namespace teklind::platform {

// True when the descriptor is a pipe (or a socket).
[[nodiscard]] bool is_pipe(int fd);

}  // namespace teklind::platform

namespace teklind::platform {

// Which family of systems the program runs on, for what it tells its user:
// the shell syntax, the tools at hand and the conventions of the command line
// differ.
enum class Family { posix, windows };
[[nodiscard]] Family family();

// A second descriptor of standard input or output (STDIN, STDOUT), in binary
// mode and never inherited, that can be read or written and closed like a
// file opened by name while the stream itself stays open. Returns -1 with
// the reason left for last_error_text() when there is none.
[[nodiscard]] int duplicate_standard_stream(int fd);

// The command-line arguments after the program's name, as UTF-8, however
// the system handed them to main().
[[nodiscard]] std::vector<std::string> arguments_utf8(int argc, char** argv);

}  // namespace teklind::platform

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

// Replacing a file whole. The volume file is written to a new file beside
// it and renamed over it only once complete, so that a run that fails or
// is interrupted leaves the previous volume file exactly as it was.
namespace teklind::platform {

// The name that writing to `name` replaces: the end of the chain of
// symbolic links that starts at `name` (which need not exist yet), or
// `name` itself.
[[nodiscard]] std::string link_target(std::string_view name);

// What a name leads to, its links not followed: nothing yet, a plain file,
// or anything else (a directory, a device such as the null device, a FIFO).
enum class NameKind { absent, plain, other };
[[nodiscard]] NameKind kind_of(std::string_view name);

// True when this process may write the existing file `name`; false with the
// reason left for last_error_text(). Nothing in the file is changed.
[[nodiscard]] bool may_write(std::string_view name);

// Creates a new empty file in the directory of `target`, with the
// permissions of `target` when that exists, and opens it for writing.
// Returns the descriptor and sets `created` to its name, already named for
// remove_on_interruption(), or -1 with the reason left for last_error_text().
[[nodiscard]] int create_beside(std::string_view target, std::string& created);

// Makes the written file `fd`, named `created`, the file `target`: flushed
// to the disk, closed, and renamed over `target` in one step, after which
// no interruption removes it any more. On failure the descriptor is
// closed, `created` left in place and the reason left for
// last_error_text().
[[nodiscard]] bool replace_with(int fd, std::string_view created, std::string_view target);

// Removes the file `name`; false when it cannot be removed.
bool remove_file(std::string_view name);

// Interruption: SIGINT, SIGTERM and SIGHUP, or Ctrl-C, Ctrl-Break and the
// console window closing on Windows, end the run at once. Before it ends,
// the file named by remove_on_interruption() is removed, the passing line
// wiped or the console's open line ended, one line told on standard error,
// and the exit status is 128 + the signal number, as shells give it.
void end_run_on_interruption();
// The file to remove when the run is interrupted; empty: none.
void remove_on_interruption(std::string_view name);
// The width of the passing line now shown on standard error; 0: none.
void passing_line_width(std::size_t width);
// Whether a prompt's line on standard output is open.
void console_line_open(bool open);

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

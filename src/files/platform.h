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
  bool regular = false;                  // a plain file, whose size means something
  std::uint64_t size = 0;                // bytes, for a regular file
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

// The platform layer on Windows. Names are UTF-8 inside the program and go
// to the system through the wide-character calls, so a name with accents
// opens whatever the ANSI code page. Files are opened in binary mode (a
// volume line ends with exactly CR LF, a Ctrl-Z byte in piped replies is
// only a byte) and never inherited. The identity of a file is its volume
// serial number and file index, the same for every spelling, case, link or
// short name that leads to it.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "files/platform.h"

namespace teklind::platform {

namespace {

// The reason of the last failed call, as the system gave it.
DWORD last_error = ERROR_SUCCESS;

void fail_with(DWORD error) { last_error = error; }
void fail() { last_error = ::GetLastError(); }

std::wstring to_wide(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
  const int length =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
  return wide;
}

std::string to_utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string narrow(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

// The wide form of a name, empty when the name cannot name a file: empty,
// holding a NUL byte (the system would see it cut there and open another
// file), or not valid UTF-8.
std::wstring wide_name(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return {};
  return to_wide(name);
}

HANDLE handle_of(int fd) {
  const intptr_t handle = ::_get_osfhandle(fd);
  return handle == -1 || handle == -2 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(handle);
}

std::optional<FileIdentity> identity_from(const BY_HANDLE_FILE_INFORMATION& info) {
  // A file system that keeps no file index says 0 for every file: no
  // identity, rather than all its files being one.
  if (info.nFileIndexLow == 0 && info.nFileIndexHigh == 0) return std::nullopt;
  FileIdentity id;
  id.device = info.dwVolumeSerialNumber;
  id.index_low = info.nFileIndexLow;
  id.index_high = info.nFileIndexHigh;
  return id;
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

// Replies typed at a console come as UTF-16 through ReadConsoleW, whatever
// the console's input code page, and leave here as UTF-8. What does not fit
// the caller's buffer waits for the next read.
std::string console_pending;

std::ptrdiff_t read_console(HANDLE handle, char* data, std::size_t size) {
  while (console_pending.empty()) {
    wchar_t wide[1024];
    DWORD count = 0;
    if (!::ReadConsoleW(handle, wide, 1024, &count, nullptr)) {
      fail();
      return -1;
    }
    if (count == 0) return 0;
    // Ctrl-Z typed at the start of a line ends the console input, as it
    // does for every console program there.
    if (wide[0] == L'\x1a') return 0;
    console_pending = to_utf8(std::wstring_view(wide, count));
  }
  const std::size_t n = std::min(size, console_pending.size());
  std::memcpy(data, console_pending.data(), n);
  console_pending.erase(0, n);
  return static_cast<std::ptrdiff_t>(n);
}

// The console's output code page before the run, put back after it, and on
// Ctrl-C or the console window closing, so that the user's console keeps
// its settings.
UINT saved_output_code_page = 0;

void put_back_code_page() {
  if (saved_output_code_page != 0) ::SetConsoleOutputCP(saved_output_code_page);
}

// The system's reasons in the words the C library uses for the same
// reasons, so that reports read alike on every system.
int errno_for(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_NO_UNICODE_TRANSLATION:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_DIRECTORY:
    case ERROR_INVALID_FUNCTION:
      return EISDIR;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    default:
      return 0;
  }
}

}  // namespace

int open_file(std::string_view name, OpenMode mode) {
  const std::wstring path = wide_name(name);
  if (path.empty()) {
    fail_with(ERROR_FILE_NOT_FOUND);
    return -1;
  }
  const bool writing = mode == OpenMode::write_replace;
  SECURITY_ATTRIBUTES not_inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  // Others may read, write and rename the file meanwhile, as on POSIX.
  // FILE_FLAG_BACKUP_SEMANTICS lets a directory open for reading, so that
  // it is recognised by its facts and refused as on other systems.
  const HANDLE handle =
      ::CreateFileW(path.c_str(), writing ? GENERIC_WRITE : GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &not_inherited,
                    writing ? CREATE_ALWAYS : OPEN_EXISTING,
                    writing ? FILE_ATTRIBUTE_NORMAL : FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    fail();
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                   (writing ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
  if (fd < 0) {
    fail_with(ERROR_TOO_MANY_OPEN_FILES);
    ::CloseHandle(handle);
  }
  return fd;
}

bool close_file(int fd) {
  if (::_close(fd) == 0) return true;
  fail_with(ERROR_INVALID_HANDLE);
  return false;
}

std::ptrdiff_t read_some(int fd, char* data, std::size_t size) {
  const HANDLE handle = handle_of(fd);
  if (handle == INVALID_HANDLE_VALUE) {
    fail_with(ERROR_INVALID_HANDLE);
    return -1;
  }
  if (is_console(handle)) return read_console(handle, data, size);
  DWORD count = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!::ReadFile(handle, data, wanted, &count, nullptr)) {
    // The writer of a pipe has gone: the end of the input.
    if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;
    fail();
    return -1;
  }
  return static_cast<std::ptrdiff_t>(count);
}

bool write_all(int fd, std::string_view data) {
  const HANDLE handle = handle_of(fd);
  if (handle == INVALID_HANDLE_VALUE) {
    fail_with(ERROR_INVALID_HANDLE);
    return false;
  }
  while (!data.empty()) {
    DWORD written = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
    if (!::WriteFile(handle, data.data(), wanted, &written, nullptr)) {
      fail();
      return false;
    }
    if (written == 0) {
      fail_with(ERROR_DISK_FULL);
      return false;
    }
    data.remove_prefix(written);
  }
  return true;
}

bool truncate_empty(int fd) {
  const HANDLE handle = handle_of(fd);
  LARGE_INTEGER start{};
  return handle != INVALID_HANDLE_VALUE &&
         ::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) != 0 && ::SetEndOfFile(handle) != 0;
}

std::optional<FileFacts> facts_of(int fd) {
  const HANDLE handle = handle_of(fd);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  FileFacts facts;
  const DWORD type = ::GetFileType(handle);
  if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) return std::nullopt;
  if (type != FILE_TYPE_DISK) return facts;  // a console, a pipe, the null device
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return std::nullopt;
  facts.directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  facts.regular = !facts.directory;
  facts.size = facts.regular
                   ? (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow
                   : 0;
  LARGE_INTEGER at{};
  const bool known =
      facts.regular && ::SetFilePointerEx(handle, LARGE_INTEGER{}, &at, FILE_CURRENT);
  const auto offset = known && at.QuadPart > 0 ? static_cast<std::uint64_t>(at.QuadPart) : 0;
  facts.left = offset < facts.size ? facts.size - offset : 0;
  facts.identity = identity_from(info);
  return facts;
}

std::optional<FileIdentity> identity_of(std::string_view name) {
  const std::wstring path = wide_name(name);
  if (path.empty()) return std::nullopt;
  // No access asked for: only the file's facts are read, so neither a file
  // locked by another program nor a directory stands in the way.
  const HANDLE handle =
      ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileIdentity> id;
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info)) {
    id = identity_from(info);
  }
  ::CloseHandle(handle);
  return id;
}

std::string last_error_text() {
  if (const int e = errno_for(last_error); e != 0) return std::strerror(e);
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, last_error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = length > 0 ? to_utf8(std::wstring_view(text, length)) : std::string();
  if (text != nullptr) ::LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.')) {
    reason.pop_back();
  }
  if (reason.empty()) reason = "system error " + std::to_string(last_error);
  return reason;
}

bool is_terminal(int fd) { return is_console(handle_of(fd)); }

void prepare_process() {
  // Replies and transcript are bytes: no CR added before LF, no Ctrl-Z
  // taken for the end of the input.
  for (const int fd : {STDIN, STDOUT, STDERR}) ::_setmode(fd, _O_BINARY);
  // A console shows the UTF-8 of names with accents only with its output
  // code page set to UTF-8 for the run.
  if (is_console(handle_of(STDOUT)) || is_console(handle_of(STDERR))) {
    const UINT current = ::GetConsoleOutputCP();
    // The interruption handler puts it back when the run is cut short.
    if (current != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) saved_output_code_page = current;
  }
  end_run_on_interruption();
}

void restore_process() {
  if (saved_output_code_page == 0) return;
  put_back_code_page();
  saved_output_code_page = 0;
}

std::optional<std::size_t> terminal_columns(int fd) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(handle_of(fd), &info)) return std::nullopt;
  // The visible window, not the buffer, which may be far wider.
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  if (columns <= 0) return std::nullopt;
  return static_cast<std::size_t>(columns);
}

}  // namespace teklind::platform

// Replacing a file whole, and interruption.
namespace teklind::platform {

namespace {

// Where a name's directory part ends: the name of its directory is
// everything before (empty: the current directory).
std::size_t directory_end(std::string_view name) {
  const std::size_t cut = name.find_last_of("/\\:");
  return cut == std::string_view::npos ? 0 : cut + 1;
}

// What the console event handler may use: fixed storage. The handler runs
// on a thread of its own, so the name is set, and a file renamed into
// place and the name let go, only while holding the lock it takes.
constexpr std::size_t KEPT_NAME_SIZE = 32768;
wchar_t doomed_name[KEPT_NAME_SIZE];
volatile LONG doomed = 0;
SRWLOCK doomed_lock = SRWLOCK_INIT;
volatile LONG passing_width = 0;
volatile LONG line_open = 0;
// Set once the run has told its user the volume file is written: an
// interruption then changes nothing and is passed over.
volatile LONG passed_over = 0;
// The main thread holds the lock from the moment the named file changes
// until the run has told what happened to it.
bool holding = false;

void hold_interruptions() {
  if (holding) return;
  ::AcquireSRWLockExclusive(&doomed_lock);
  holding = true;
}

void release_interruptions() {
  if (!holding) return;
  holding = false;
  ::ReleaseSRWLockExclusive(&doomed_lock);
}

// Keeps `wide` as the name of the file to remove on interruption (empty:
// none). The caller holds doomed_lock.
void keep_doomed_name(const std::wstring& wide) {
  doomed = 0;
  if (wide.empty() || wide.size() >= KEPT_NAME_SIZE) return;
  std::copy(wide.begin(), wide.end(), doomed_name);
  doomed_name[wide.size()] = L'\0';
  doomed = 1;
}

void write_raw(DWORD which, std::string_view text) {
  const HANDLE handle = ::GetStdHandle(which);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return;
  DWORD written = 0;
  ::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// Ctrl-C, Ctrl-Break and the console window closing are the interruptions
// of a Windows console; they are told by the numbers of the signals that
// stand for them in the C library (SIGINT, SIGBREAK) and of a hang-up.
BOOL WINAPI on_interruption(DWORD event) {
  int signal_number = 0;
  const char* what = "";
  switch (event) {
    case CTRL_C_EVENT:
      signal_number = 2;
      what = "Ctrl-C";
      break;
    case CTRL_BREAK_EVENT:
      signal_number = 21;
      what = "Ctrl-Break";
      break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      signal_number = 1;
      what = "the console closing";
      break;
    default:
      return FALSE;
  }
  put_back_code_page();
  // Held to the end: the process ends before the main thread would take it.
  ::AcquireSRWLockExclusive(&doomed_lock);
  if (passed_over != 0) {
    ::ReleaseSRWLockExclusive(&doomed_lock);
    return TRUE;
  }
  // The file is open with deletion shared: it goes when the process ends.
  const bool had_file = doomed != 0;
  if (had_file) ::DeleteFileW(doomed_name);
  if (passing_width > 0) {
    write_raw(STD_ERROR_HANDLE,
              "\r" + std::string(static_cast<std::size_t>(passing_width) + 2, ' ') + "\r");
  } else if (line_open != 0) {
    write_raw(STD_OUTPUT_HANDLE, "\n");
  }
  std::string report = "teklind: interrupted by ";
  report += what;
  if (had_file) report += "; the volume file is left as it was";
  report += "\n";
  write_raw(STD_ERROR_HANDLE, report);
  ::ExitProcess(static_cast<UINT>(128 + signal_number));
}

// The end of the link that `name` is, or `name` itself: a plain name is kept
// as the user gave it.
std::string link_target(std::string_view name) {
  const std::wstring path = wide_name(name);
  if (path.empty()) return std::string(name);
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return std::string(name);
  }
  const HANDLE handle =
      ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::string(name);
  std::wstring target(32768, L'\0');
  const DWORD length = ::GetFinalPathNameByHandleW(
      handle, target.data(), static_cast<DWORD>(target.size()), FILE_NAME_NORMALIZED);
  ::CloseHandle(handle);
  if (length == 0 || length >= target.size()) return std::string(name);
  target.resize(length);
  return to_utf8(target);
}

// Makes the new file `directory` + "." + `base` + a number, readable and
// writable, named for removal under the handler's lock as soon as it is
// made. Returns the descriptor, or -1 with the reason kept.
int make_new_file(const std::string& directory, const std::string& base, std::string& made) {
  SECURITY_ATTRIBUTES not_inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    made = directory + "." + base + ".teklind-" + std::to_string(::GetCurrentProcessId()) + "-" +
           std::to_string(attempt);
    const std::wstring wide = wide_name(made);
    // Deletion is shared so that an interruption can remove the file while
    // it is still open.
    ::AcquireSRWLockExclusive(&doomed_lock);
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_DELETE, &not_inherited,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = handle == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
    if (handle != INVALID_HANDLE_VALUE) keep_doomed_name(wide);
    ::ReleaseSRWLockExclusive(&doomed_lock);
    if (handle == INVALID_HANDLE_VALUE) {
      if (error == ERROR_FILE_EXISTS) continue;
      fail_with(error);
      return -1;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    if (fd < 0) {
      fail_with(ERROR_TOO_MANY_OPEN_FILES);
      ::CloseHandle(handle);
      ::AcquireSRWLockExclusive(&doomed_lock);
      ::DeleteFileW(wide.c_str());
      doomed = 0;
      ::ReleaseSRWLockExclusive(&doomed_lock);
    }
    return fd;
  }
  fail_with(ERROR_FILE_EXISTS);
  return -1;
}

// The full name of `name` from the current directory. ReplaceFileW looks
// for the directory of the file it replaces in the name it is given, and a
// name without one ("volumes.txt") fails there with ERROR_DIRECTORY; the
// full name is the same file under every reading. The name as given when
// the system cannot make it full.
std::wstring full_name(const std::wstring& name) {
  if (name.empty()) return name;
  const DWORD needed = ::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return name;
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(name.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return name;
  full.resize(length);
  return full;
}

void close_quietly(int& fd) {
  if (fd >= 0) ::_close(fd);
  fd = -1;
}

// The facts of the file behind a descriptor; false when there are none.
bool information_of(int fd, BY_HANDLE_FILE_INFORMATION& info) {
  const HANDLE handle = handle_of(fd);
  return handle != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(handle, &info) != 0;
}

// Writes the whole of the new file `from` over the named file `to`, from
// its start, and cuts it to that length.
bool copy_into(int from, int to) {
  const HANDLE source = handle_of(from);
  const HANDLE target = handle_of(to);
  if (source == INVALID_HANDLE_VALUE || target == INVALID_HANDLE_VALUE ||
      !::SetFilePointerEx(source, LARGE_INTEGER{}, nullptr, FILE_BEGIN) ||
      !::SetFilePointerEx(target, LARGE_INTEGER{}, nullptr, FILE_BEGIN)) {
    fail();
    return false;
  }
  static char block[65536];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(source, block, sizeof block, &got, nullptr)) {
      fail();
      return false;
    }
    if (got == 0) break;
    if (!write_all(to, std::string_view(block, got))) return false;
  }
  if (!::SetEndOfFile(target) || !::FlushFileBuffers(target)) {
    fail();
    return false;
  }
  return true;
}

void close_output(OutputFile& file) {
  close_quietly(file.fd);
  close_quietly(file.target_fd);
}

}  // namespace

bool open_output(std::string_view name, OutputFile& file) {
  file = OutputFile{};
  const std::wstring path = wide_name(name);
  if (path.empty()) {
    fail_with(ERROR_FILE_NOT_FOUND);
    return false;
  }
  // Opened to write, nothing emptied, as the user's own programs open it:
  // its access control list decides.
  SECURITY_ATTRIBUTES not_inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  const HANDLE handle = ::CreateFileW(
      path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      &not_inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool exists = handle != INVALID_HANDLE_VALUE;
  if (!exists) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) {
      fail_with(error);
      return false;
    }
  } else {
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
      fail_with(ERROR_TOO_MANY_OPEN_FILES);
      ::CloseHandle(handle);
      return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !information_of(fd, info)) {
      // A device such as nul or con, or a pipe: nothing to keep.
      file.fd = fd;
      file.way = OutputWay::direct;
      return true;
    }
    file.target_fd = fd;
  }
  const std::string where = link_target(name);
  const std::size_t cut = directory_end(where);
  file.target_base = where;
  file.fd = make_new_file(where.substr(0, cut), where.substr(cut, 180), file.temporary);
  if (file.fd >= 0) {
    file.temporary_base = file.temporary;
    file.way = OutputWay::replace;
    return true;
  }
  if (!exists) return false;
  // No file can be made beside it: made in the temporary directory, then
  // copied in.
  const std::string why = last_error_text();
  std::wstring temporary_directory(MAX_PATH + 1, L'\0');
  const DWORD length =
      ::GetTempPathW(static_cast<DWORD>(temporary_directory.size()), temporary_directory.data());
  if (length > 0 && length < temporary_directory.size()) {
    temporary_directory.resize(length);
    file.fd = make_new_file(to_utf8(temporary_directory), where.substr(cut, 180), file.temporary);
  }
  if (file.fd < 0) {
    close_output(file);
    return false;
  }
  file.temporary_base = file.temporary;
  file.way = OutputWay::copy;
  file.copy_reason = "no new file can be made beside it: " + why;
  return true;
}

bool finish_output(OutputFile& file) {
  if (file.way == OutputWay::direct) {
    hold_interruptions();
    if (::_close(std::exchange(file.fd, -1)) != 0) {
      fail_with(ERROR_INVALID_HANDLE);
      release_interruptions();
      return false;
    }
    return true;
  }
  const HANDLE handle = handle_of(file.fd);
  if (handle == INVALID_HANDLE_VALUE || !::FlushFileBuffers(handle)) {
    fail();
    return false;
  }
  BY_HANDLE_FILE_INFORMATION opened{};
  if (file.way == OutputWay::replace && file.target_fd >= 0) {
    if (!information_of(file.target_fd, opened)) {
      file.way = OutputWay::copy;
      file.copy_reason = "it cannot be looked at";
    } else if (opened.nNumberOfLinks > 1) {
      file.way = OutputWay::copy;
      file.copy_reason = "it has " + std::to_string(opened.nNumberOfLinks) + " names";
    } else if (identity_of(file.target_base) != identity_from(opened)) {
      file.way = OutputWay::copy;
      file.copy_reason = "its name was moved or given to another file during the run";
    }
  }
  const std::wstring from = full_name(wide_name(file.temporary));
  const std::wstring to = full_name(wide_name(file.target_base));
  if (file.way == OutputWay::replace) {
    // The new file is closed to be moved, and the named one to be replaced.
    close_quietly(file.fd);
    const bool existed = file.target_fd >= 0;
    close_quietly(file.target_fd);
    hold_interruptions();
    // The replaced file's access control list, attributes and streams go
    // over to the new one.
    bool moved = existed ? ::ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                                          REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                         : ::MoveFileExW(from.c_str(), to.c_str(),
                                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    DWORD error = moved ? ERROR_SUCCESS : ::GetLastError();
    if (!moved && error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
      // The old file is gone already; the new one takes its name.
      moved = ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
      if (!moved) error = ::GetLastError();
    }
    if (moved) {
      doomed = 0;
      file.temporary.clear();
      return true;
    }
    if (!existed) {
      fail_with(error);
      release_interruptions();
      return false;
    }
    // Written over in place instead: both opened again by name.
    file.way = OutputWay::copy;
    fail_with(error);
    file.copy_reason = "it cannot be replaced: " + last_error_text();
    const HANDLE source =
        ::CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE target = ::CreateFileW(to.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (source != INVALID_HANDLE_VALUE) {
      file.fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(source), _O_RDONLY | _O_BINARY);
      if (file.fd < 0) ::CloseHandle(source);
    }
    if (target != INVALID_HANDLE_VALUE) {
      file.target_fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(target), _O_WRONLY | _O_BINARY);
      if (file.target_fd < 0) ::CloseHandle(target);
    }
    if (file.fd < 0 || file.target_fd < 0) {
      fail_with(error);
      release_interruptions();
      return false;
    }
  }
  hold_interruptions();
  if (!copy_into(file.fd, file.target_fd)) {
    release_interruptions();
    return false;
  }
  close_output(file);
  ::DeleteFileW(from.c_str());
  doomed = 0;
  file.temporary.clear();
  return true;
}

void abandon_output(OutputFile& file) {
  close_output(file);
  if (!file.temporary.empty()) {
    const std::wstring wide = wide_name(file.temporary);
    const bool held = holding;
    if (!held) ::AcquireSRWLockExclusive(&doomed_lock);
    ::DeleteFileW(wide.c_str());
    doomed = 0;
    if (!held) ::ReleaseSRWLockExclusive(&doomed_lock);
    file.temporary.clear();
  }
}

void let_interruptions_through() {
  passed_over = 1;
  release_interruptions();
}

void end_run_on_interruption() { ::SetConsoleCtrlHandler(on_interruption, TRUE); }

void passing_line_width(std::size_t width) {
  passing_width = static_cast<LONG>(width < 4096 ? width : 4096);
}

void console_line_open(bool open) { line_open = open ? 1 : 0; }

bool standard_stream_closed(int fd) {
  return fd >= 0 && fd < 3 && handle_of(fd) == INVALID_HANDLE_VALUE;
}

bool is_pipe(int fd) {
  const HANDLE handle = handle_of(fd);
  return handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_PIPE;
}

}  // namespace teklind::platform

namespace teklind::platform {

Family family() { return Family::windows; }

int duplicate_standard_stream(int fd) {
  const HANDLE handle = handle_of(fd);
  if (handle == INVALID_HANDLE_VALUE) {
    fail_with(ERROR_INVALID_HANDLE);
    return -1;
  }
  HANDLE copy = INVALID_HANDLE_VALUE;
  const HANDLE self = ::GetCurrentProcess();
  if (!::DuplicateHandle(self, handle, self, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    fail();
    return -1;
  }
  const int dup = ::_open_osfhandle(reinterpret_cast<intptr_t>(copy),
                                    (fd == STDIN ? _O_RDONLY : _O_WRONLY) | _O_BINARY);
  if (dup < 0) {
    fail_with(ERROR_TOO_MANY_OPEN_FILES);
    ::CloseHandle(copy);
  }
  return dup;
}

namespace {

// The wide command line split into arguments as the C run-time splits it
// for argv: arguments between blanks or tabs; double quotes group, and two
// of them inside a quoted part are one quote; backslashes before a quote are
// halved, an odd one left making the quote a character of the argument.
// The program's name is taken whole, to the blank or the closing quote.
std::vector<std::wstring> split_command_line(const wchar_t* p) {
  std::vector<std::wstring> args(1);
  if (*p == L'"') {
    for (++p; *p != L'\0' && *p != L'"'; ++p) args[0] += *p;
    if (*p == L'"') ++p;
  } else {
    for (; *p != L'\0' && *p != L' ' && *p != L'\t'; ++p) args[0] += *p;
  }
  for (;;) {
    while (*p == L' ' || *p == L'\t') ++p;
    if (*p == L'\0') return args;
    std::wstring arg;
    bool quoted = false;
    while (*p != L'\0' && (quoted || (*p != L' ' && *p != L'\t'))) {
      if (*p == L'\\') {
        std::size_t count = 0;
        for (; *p == L'\\'; ++p) ++count;
        if (*p != L'"') {
          arg.append(count, L'\\');
          continue;
        }
        arg.append(count / 2, L'\\');
        if (count % 2 == 1) {
          arg += L'"';
          ++p;
        }
      } else if (*p == L'"') {
        if (quoted && p[1] == L'"') {
          arg += L'"';
          p += 2;
        } else {
          quoted = !quoted;
          ++p;
        }
      } else {
        arg += *p++;
      }
    }
    args.push_back(std::move(arg));
  }
}

}  // namespace

std::vector<std::string> arguments_utf8(int argc, char** argv) {
  // main()'s argv is in the ANSI code page, which cannot hold every name:
  // the wide command line holds them all. Should its splitting here not
  // come to the run-time's count, the run-time's own argv is taken.
  std::vector<std::string> args;
  const std::vector<std::wstring> wide = split_command_line(::GetCommandLineW());
  if (wide.size() == static_cast<std::size_t>(argc)) {
    for (std::size_t i = 1; i < wide.size(); ++i) args.push_back(to_utf8(wide[i]));
  } else {
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  }
  return args;
}

}  // namespace teklind::platform

// Starting the program on Windows: CreateProcessW with the standard handles
// redirected to files, the null device or a pipe nobody reads. Windows has
// no device that is always full and no file-size limit for a process, and
// the tests set no memory limit here; runs that need them are skipped.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cwchar>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/launch.h"

namespace teklind::testing {

namespace {

// Taken while the current directory is still the one the tests started in:
// some tests move into temporary directories.
const std::filesystem::path PROGRAM = std::filesystem::absolute(TEKLIND_BINARY);

// A handle the program inherits as one of its standard streams.
class Inherited {
 public:
  explicit Inherited(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Inherited() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  Inherited(const Inherited&) = delete;
  Inherited& operator=(const Inherited&) = delete;
  HANDLE get() const { return handle_; }

  static Inherited open(const std::filesystem::path& path, bool writing) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE handle = ::CreateFileW(
        path.c_str(), writing ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
        &inherit, writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path.string());
    return Inherited(handle);
  }

 private:
  HANDLE handle_;
};

std::wstring wide(const std::string& utf8) {
  const std::u8string text(utf8.begin(), utf8.end());
  return std::filesystem::path(text).wstring();
}

// One argument as the C run-time splits a command line back into argv:
// in double quotes, a quote escaped by a backslash, the backslashes before
// a quote or the closing quote doubled.
void append_argument(std::wstring& line, const std::wstring& argument) {
  line += L" \"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

// This process's environment with the setup's variables set, as the block
// CreateProcessW takes: NAME=value entries, each ended by a NUL, and a NUL.
std::wstring environment_with(const std::vector<std::pair<std::string, std::string>>& set) {
  std::vector<std::wstring> entries;
  if (wchar_t* block = ::GetEnvironmentStringsW()) {
    for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
      entries.emplace_back(entry);
    }
    ::FreeEnvironmentStringsW(block);
  }
  for (const auto& [name, value] : set) {
    const std::wstring prefix = wide(name) + L"=";
    std::erase_if(entries, [&prefix](const std::wstring& entry) {
      return ::_wcsnicmp(entry.c_str(), prefix.c_str(), prefix.size()) == 0;
    });
    entries.push_back(prefix + wide(value));
  }
  std::wstring block;
  for (const std::wstring& entry : entries) block += entry + L'\0';
  block += L'\0';
  return block;
}

// A pipe whose one end the program inherits as a standard stream; the other
// end stays here alone, so that closing it here ends the stream there.
struct Pipe {
  HANDLE read = INVALID_HANDLE_VALUE;
  HANDLE write = INVALID_HANDLE_VALUE;
  explicit Pipe(bool program_reads) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!::CreatePipe(&read, &write, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
    ::SetHandleInformation(program_reads ? write : read, HANDLE_FLAG_INHERIT, 0);
  }
};

HANDLE start(const ProgramSetup& setup, const LaunchPaths& paths, HANDLE in, HANDLE out,
             HANDLE err) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  std::wstring command = L"\"" + PROGRAM.wstring() + L"\"";
  for (const std::string& argument : setup.args) append_argument(command, wide(argument));
  std::wstring environment = environment_with(setup.env);
  PROCESS_INFORMATION process{};
  // Under Wine a start now and then fails for no reason of the program's
  // (seen once in some thousand starts while other tests start theirs): a
  // few more tries tell that from a program that cannot be started at all.
  DWORD error = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (::CreateProcessW(PROGRAM.c_str(), command.data(), nullptr, nullptr, TRUE,
                         CREATE_UNICODE_ENVIRONMENT, environment.data(), paths.work.c_str(),
                         &startup, &process)) {
      error = 0;
      break;
    }
    error = ::GetLastError();
    ::Sleep(200);
  }
  if (error != 0) {
    throw std::runtime_error("CreateProcessW failed for " + PROGRAM.string() + " (error " +
                             std::to_string(error) + ")");
  }
  ::CloseHandle(process.hThread);
  return process.hProcess;
}

int finish(HANDLE process) {
  ::WaitForSingleObject(process, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process, &status);
  ::CloseHandle(process);
  return static_cast<int>(status);
}

int launch_piped(const ProgramSetup& setup, const LaunchPaths& paths) {
  const Inherited err = Inherited::open(paths.errors, true);
  Pipe input(true);
  Pipe output(false);
  const HANDLE process = start(setup, paths, input.read, output.write, err.get());
  ::CloseHandle(input.read);
  ::CloseHandle(output.write);
  std::thread writer([&setup, handle = input.write] {
    std::string_view rest = setup.replies;
    while (!rest.empty()) {
      DWORD written = 0;
      const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1 << 16));
      if (!::WriteFile(handle, rest.data(), wanted, &written, nullptr) || written == 0) break;
      rest.remove_prefix(written);
    }
    ::CloseHandle(handle);
  });
  std::ofstream out(paths.output, std::ios::binary);
  char buffer[65536];
  DWORD count = 0;
  while (::ReadFile(output.read, buffer, sizeof buffer, &count, nullptr) && count > 0) {
    out.write(buffer, count);
  }
  ::CloseHandle(output.read);
  writer.join();
  return finish(process);
}

}  // namespace

std::vector<std::string> program_command() { return {PROGRAM.string()}; }

std::optional<std::string> cannot_run(const ProgramSetup& setup) {
  if (setup.stdout_kind == StdoutKind::DevFull) {
    return "Windows has no device that is always full";
  }
  if (setup.file_size_limit) return "Windows has no file-size limit for a process";
  if (setup.closed_input) return "the tests start no program without standard input on Windows";
  if (setup.memory_limit) return "the tests set no memory limit on Windows";
  return std::nullopt;
}

std::optional<std::string> full_device() { return std::nullopt; }

bool open_pipe(int& read_end, int& write_end) {
  int fds[2];
  if (::_pipe(fds, 1 << 16, _O_BINARY | _O_NOINHERIT) != 0) return false;
  read_end = fds[0];
  write_end = fds[1];
  return true;
}

int launch(const ProgramSetup& setup, const LaunchPaths& paths) {
  if (setup.pipes) return launch_piped(setup, paths);
  const Inherited in = Inherited::open(setup.no_input ? "NUL" : paths.input, false);
  LARGE_INTEGER already{};
  already.QuadPart = static_cast<LONGLONG>(setup.input_already_read);
  if (already.QuadPart > 0 && !::SetFilePointerEx(in.get(), already, nullptr, FILE_BEGIN)) {
    throw std::runtime_error("cannot move in the replies file");
  }
  const Inherited err = Inherited::open(paths.errors, true);
  HANDLE out_handle = INVALID_HANDLE_VALUE;
  Inherited captured;
  HANDLE pipe_read = INVALID_HANDLE_VALUE;
  HANDLE pipe_write = INVALID_HANDLE_VALUE;
  if (setup.stdout_kind == StdoutKind::ClosedPipe) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!::CreatePipe(&pipe_read, &pipe_write, &inherit, 0)) {
      throw std::runtime_error("CreatePipe failed");
    }
    // The reading end goes before the program starts, so that its first
    // write already finds no reader.
    ::CloseHandle(pipe_read);
    out_handle = pipe_write;
  }
  const Inherited out = setup.stdout_kind == StdoutKind::Captured
                            ? Inherited::open(paths.output, true)
                            : Inherited(out_handle);

  const HANDLE process = start(setup, paths, in.get(), out.get(), err.get());
  return finish(process);
}

}  // namespace teklind::testing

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

#include <stdexcept>
#include <string>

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

}  // namespace

std::optional<std::string> cannot_run(const ProgramSetup& setup) {
  if (setup.stdout_kind == StdoutKind::DevFull) {
    return "Windows has no device that is always full";
  }
  if (setup.file_size_limit) return "Windows has no file-size limit for a process";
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
  const Inherited in = Inherited::open(setup.no_input ? "NUL" : paths.input, false);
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

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.get();
  startup.hStdOutput = out.get();
  startup.hStdError = err.get();
  std::wstring command = L"\"" + PROGRAM.wstring() + L"\"";
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(PROGRAM.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        paths.work.c_str(), &startup, &process)) {
    throw std::runtime_error("CreateProcessW failed for " + PROGRAM.string());
  }
  ::CloseHandle(process.hThread);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

}  // namespace teklind::testing

/*
 * Runs the built program once in a fresh temporary directory and collects what it leaves behind.
 * It writes the setup's files and replies, then forks; the child points its standard streams at
 * the chosen files or devices, applies any file-size and memory limits and the environment, and
 * execs TEKLIND_BINARY. The parent waits, then reads back the captured output, the errors and
 * every regular file in the run directory before deleting the whole tree.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace teklind::testing {

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Binary mode writes the bytes exactly as given, so CR LF endings reach the program unchanged.
void spill(const fs::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// mkdtemp rewrites the XXXXXX in place in the string's buffer, so the same string then names the
// new directory.
fs::path make_temp_dir() {
  std::string pattern = (fs::temp_directory_path() / "teklind-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

// Holds only in builds where TEKLIND_SANITIZED is 0.
bool memory_limit_usable() { return TEKLIND_SANITIZED == 0; }
std::string memory_limit_note() {
  return "the sanitizers' shadow memory does not fit a limit on address space";
}

ProgramRun run_program(const ProgramSetup& setup) {
  const fs::path root = make_temp_dir();
  // The run directory sits inside root so that the stdin, stdout and stderr files beside it never
  // appear in run.files.
  const fs::path work = root / "run";
  fs::create_directory(work);
  for (const auto& [name, content] : setup.files) spill(work / name, content);
  // Runs after the files are written, so it can change or link to them.
  if (setup.prepare) setup.prepare(work);
  const fs::path in_path = root / "stdin";
  const fs::path out_path = root / "stdout";
  const fs::path err_path = root / "stderr";
  spill(in_path, setup.replies);

  int pipe_fds[2] = {-1, -1};
  if (setup.stdout_kind == StdoutKind::ClosedPipe && ::pipe(pipe_fds) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // The reading end goes before the child starts, so that its first write
  // already finds no reader.
  if (setup.stdout_kind == StdoutKind::ClosedPipe) ::close(pipe_fds[0]);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Any failure before exec ends the child with 127, the same status a failed exec gives.
    if (::chdir(work.c_str()) != 0) ::_exit(127);
    const int in = ::open(setup.no_input ? "/dev/null" : in_path.c_str(), O_RDONLY);
    int out = -1;
    switch (setup.stdout_kind) {
      case StdoutKind::Captured:
        out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        break;
      case StdoutKind::DevFull:
        out = ::open("/dev/full", O_WRONLY);
        break;
      case StdoutKind::ClosedPipe:
        out = pipe_fds[1];
        break;
    }
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (setup.file_size_limit) {
      // A write past the limit raises SIGXFSZ, whose default kills the
      // process; the program has to stand it.
      ::signal(SIGXFSZ, SIG_DFL);
      // Soft and hard limits are equal, so the program cannot raise the limit back.
      const rlimit limit{*setup.file_size_limit, *setup.file_size_limit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
    }
    if (setup.memory_limit) {
      const rlimit limit{*setup.memory_limit, *setup.memory_limit};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(127);
    }
    for (const auto& [name, value] : setup.env) ::setenv(name.c_str(), value.c_str(), 1);
    // The first argument is always "teklind", whatever the binary's path; execv does not search
    // PATH.
    std::vector<char*> argv{const_cast<char*>("teklind")};
    for (const std::string& arg : setup.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(TEKLIND_BINARY, argv.data());
    ::_exit(127);
  }
  // Leaves the child as the only holder of the write end.
  if (setup.stdout_kind == StdoutKind::ClosedPipe) ::close(pipe_fds[1]);

  int wstatus = 0;
  // Retries until waitpid succeeds, for example after an interrupt.
  while (::waitpid(pid, &wstatus, 0) < 0) {
  }
  ProgramRun run;
  // A child killed by SIGKILL (9) reports 137.
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  if (setup.stdout_kind == StdoutKind::Captured) run.out = slurp(out_path);
  run.err = slurp(err_path);
  // Not recursive: only regular files at the top of the run directory are kept, keyed by name.
  for (const auto& entry : fs::directory_iterator(work)) {
    if (entry.is_regular_file()) run.files[entry.path().filename().string()] = slurp(entry.path());
  }
  fs::remove_all(root);
  return run;
}

}  // namespace teklind::testing

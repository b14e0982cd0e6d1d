// Starting the program on POSIX systems: fork and exec, with standard output
// on a file, /dev/full or a pipe nobody reads, the file-size limit of a disk
// that fills up, and a limit on memory. A cross-built program runs through the emulator the
// tests themselves run under (TEKLIND_EMULATOR), since the system may not
// start a foreign program by itself.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/launch.h"

namespace teklind::testing {

std::vector<std::string> program_command() {
  std::vector<std::string> words;
#ifdef TEKLIND_EMULATOR
  std::istringstream emulator(TEKLIND_EMULATOR);  // words separated by blanks
  for (std::string word; emulator >> word;) words.push_back(word);
#endif
  words.emplace_back(TEKLIND_BINARY);
  return words;
}

std::optional<std::string> cannot_run(const ProgramSetup& setup) {
  if (setup.stdout_kind == StdoutKind::DevFull && !full_device()) {
    return "this system has no device that is always full";
  }
  if (setup.memory_limit) {
    if (TEKLIND_SANITIZED) {
      return "the sanitizers' shadow memory does not fit a limit on address space";
    }
#ifdef TEKLIND_EMULATOR
    return "a limit on address space would hold the emulator the program runs in";
#endif
  }
  return std::nullopt;
}

std::optional<std::string> full_device() {
  if (::access("/dev/full", W_OK) == 0) return "/dev/full";
  return std::nullopt;
}

bool open_pipe(int& read_end, int& write_end) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  read_end = fds[0];
  write_end = fds[1];
  return true;
}

int launch(const ProgramSetup& setup, const LaunchPaths& paths) {
  std::vector<std::string> words = program_command();
  words.insert(words.end(), setup.args.begin(), setup.args.end());
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  int pipe_fds[2] = {-1, -1};
  if (setup.stdout_kind == StdoutKind::ClosedPipe && ::pipe(pipe_fds) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // The reading end goes before the child starts, so that its first write
  // already finds no reader.
  if (setup.stdout_kind == StdoutKind::ClosedPipe) ::close(pipe_fds[0]);

  // Piped: never inherited by the program but through its standard streams,
  // so that the input's end reaches it when the writer here closes its end.
  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  if (setup.pipes) {
    if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    // A program that stops reading early must not take the tests down.
    ::signal(SIGPIPE, SIG_IGN);
  }

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The program starts as a shell would start it: what it does with a
    // closed pipe is its own doing, not this test process's setting.
    ::signal(SIGPIPE, SIG_DFL);
    if (::chdir(paths.work.c_str()) != 0) ::_exit(127);
    const int in = ::open(setup.no_input ? "/dev/null" : paths.input.c_str(), O_RDONLY);
    int out = -1;
    switch (setup.stdout_kind) {
      case StdoutKind::Captured:
        out = ::open(paths.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        break;
      case StdoutKind::DevFull:
        out = ::open("/dev/full", O_WRONLY);
        break;
      case StdoutKind::ClosedPipe:
        out = pipe_fds[1];
        break;
    }
    const int err = ::open(paths.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(127);
    if (::lseek(in, static_cast<off_t>(setup.input_already_read), SEEK_SET) < 0) ::_exit(127);
    ::dup2(setup.pipes ? in_pipe[0] : in, 0);
    ::dup2(setup.pipes ? out_pipe[1] : out, 1);
    ::dup2(err, 2);
    if (setup.closed_input) ::close(0);
    if (setup.file_size_limit) {
      // A write past the limit raises SIGXFSZ, whose default kills the
      // process; the program has to stand it.
      ::signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{*setup.file_size_limit, *setup.file_size_limit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
    }
    if (setup.memory_limit) {
      const rlimit limit{*setup.memory_limit, *setup.memory_limit};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(127);
    }
    for (const auto& [name, value] : setup.env) ::setenv(name.c_str(), value.c_str(), 1);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  if (setup.stdout_kind == StdoutKind::ClosedPipe) ::close(pipe_fds[1]);
  if (setup.pipes) {
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    std::thread writer([&setup, fd = in_pipe[1]] {
      std::string_view rest = setup.replies;
      while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the program has stopped reading
        rest.remove_prefix(static_cast<std::size_t>(n));
      }
      ::close(fd);
    });
    std::ofstream output(paths.output, std::ios::binary);
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(out_pipe[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      output.write(buffer, n);
    }
    ::close(out_pipe[0]);
    writer.join();
  }

  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0) {
  }
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

}  // namespace teklind::testing

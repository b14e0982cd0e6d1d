// Test support for the runs on a pseudo-terminal: the built program started
// with a pseudo-terminal as its standard input, output and error, or with
// its replies piped and its output on the terminal.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/run_program.h"

namespace teklind::testing {

// A run of the program with a pseudo-terminal as its standard input, output
// and error; or, given `piped_replies`, with standard input from a pipe.
class TerminalRun {
 public:
  TerminalRun(const std::filesystem::path& dir,
              std::vector<std::pair<std::string, std::string>> env,
              std::optional<std::string> piped_replies = std::nullopt, unsigned short columns = 80,
              const std::vector<std::string>& args = {}) {
    int pipe_fds[2] = {-1, -1};
    if (piped_replies && ::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    winsize size{};
    size.ws_row = 24;
    size.ws_col = columns;
    std::vector<std::string> command = program_command();
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
      if (::chdir(dir.c_str()) != 0) ::_exit(127);
      // A user's editor settings must not change what the keys do.
      ::setenv("HOME", dir.c_str(), 1);
      ::setenv("TERM", "xterm", 1);
      ::unsetenv("EDITRC");
      for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
      if (piped_replies) {
        ::dup2(pipe_fds[0], 0);
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
      }
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    if (piped_replies) {
      ::close(pipe_fds[0]);
      const std::string& text = *piped_replies;
      EXPECT_EQ(::write(pipe_fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
      ::close(pipe_fds[1]);
    }
  }

  ~TerminalRun() {
    if (pid_ > 0 && !finished_) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  // Reads until `text` appears after what earlier waits consumed; false when
  // the program ends first or nothing comes for a long time (a hang).
  bool wait_for(std::string_view text) {
    for (;;) {
      const std::size_t at = output_.find(text, consumed_);
      if (at != std::string::npos) {
        consumed_ = at + text.size();
        return true;
      }
      if (!read_more()) return false;
    }
  }

  void type(std::string_view keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Reads all that is left and returns the exit status.
  int finish() {
    while (read_more()) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    finished_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }
  // What came after the last wait.
  std::string_view rest() const { return std::string_view(output_).substr(consumed_); }

 private:
  bool read_more() {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, 20000) <= 0) return false;
    char block[4096];
    const ssize_t n = ::read(master_, block, sizeof block);
    if (n <= 0) return false;  // EIO once the program has ended
    output_.append(block, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool finished_ = false;
  std::string output_;
  std::size_t consumed_ = 0;
};

}  // namespace teklind::testing

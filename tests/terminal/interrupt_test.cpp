// Runs of the built program that are interrupted, or that race another run
// for one volume file: the previous volume file survives byte for byte, no
// run leaves a mixture, and nothing is left beside it. The site sample file
// is a FIFO the test writes, so that a run can be held in its scan.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/one_day.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "terminal_run.h"

namespace teklind::testing {
namespace {

using one_day::FLOWS;
using one_day::PREVIOUS;
using one_day::REQUEST;
using one_day::VOLUME;

namespace fs = std::filesystem;

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Waits until a file other than `known` appears in `dir`: the new volume
// file being written beside the old one.
bool wait_for_new_file(const fs::path& dir, const std::set<std::string>& known) {
  for (int i = 0; i < 2000; ++i) {
    if (names_in(dir).size() > known.size()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

class Interrupted : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("settings.fig", "date = dd/mm/yyyy\n");
    dir_.write("flows.txt", FLOWS);
    dir_.write("dates.txt", REQUEST);
    dir_.write("volumes.txt", PREVIOUS);
    ASSERT_EQ(::mkfifo((dir_.path() / "slow.fifo").c_str(), 0600), 0);
  }

  // Opens the FIFO's writing end once the run has opened its reading end.
  int open_fifo() { return ::open((dir_.path() / "slow.fifo").c_str(), O_WRONLY); }

  TempDir dir_;
};

TEST_F(Interrupted, DuringTheScanTheVolumeFileIsLeftAsItWas) {
  const struct {
    int signal_number;
    const char* name;
  } cases[] = {{SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"},     {SIGHUP, "SIGHUP"},
               {SIGQUIT, "SIGQUIT"}, {SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"},
               {SIGALRM, "SIGALRM"}, {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"},
               {SIGXCPU, "SIGXCPU"}};
  for (const auto& c : cases) {
    const std::set<std::string> before = names_in(dir_.path());
    // The progress line is drawn at once, at the first bytes of the scan.
    TerminalRun run(dir_.path(), {{"TEKLIND_PROGRESS_DELAY_MS", "0"}},
                    "slow.fifo\nd\ndates.txt\nvolumes.txt\n");
    const int fifo = open_fifo();
    ASSERT_GE(fifo, 0);
    ASSERT_EQ(::write(fifo, FLOWS.data(), 27), 27);
    ASSERT_TRUE(run.wait_for(" Reading slow.fifo")) << run.output();
    ASSERT_TRUE(wait_for_new_file(dir_.path(), before));
    ::kill(run.pid(), c.signal_number);
    EXPECT_EQ(run.finish(), 128 + c.signal_number) << c.name;
    ::close(fifo);
    EXPECT_EQ(dir_.read("volumes.txt"), PREVIOUS) << c.name;
    EXPECT_EQ(names_in(dir_.path()), before) << c.name;
    // The progress line is wiped (the ^C echoed after it too), and one line
    // tells why the run ended.
    const std::string& out = run.output();
    const std::size_t drawn = out.rfind(" Reading slow.fifo");
    const std::size_t line_end = out.find('\r', drawn);
    ASSERT_NE(line_end, std::string::npos) << out;
    const std::string rest = out.substr(line_end);
    EXPECT_TRUE(rest.starts_with("\r" + std::string(line_end - drawn + 2, ' ') + "\r"))
        << ::testing::PrintToString(out.substr(drawn - 5));
    EXPECT_TRUE(rest.ends_with("\rteklind: interrupted by " + std::string(c.name) +
                               "; the volume file is left as it was\r\n"))
        << rest;
  }
}

TEST_F(Interrupted, AtAPromptTheLineIsEnded) {
  TerminalRun run(dir_.path(), {});
  ASSERT_TRUE(run.wait_for(" Enter name of site sample file: ")) << run.output();
  ::kill(run.pid(), SIGINT);
  EXPECT_EQ(run.finish(), 128 + SIGINT);
  EXPECT_TRUE(
      run.output().ends_with(" Enter name of site sample file: \r\n"
                             "teklind: interrupted by SIGINT\r\n"))
      << ::testing::PrintToString(run.output());
}

TEST_F(Interrupted, AtAnyMomentTheVolumeFileIsOldOrNewAndWhole) {
  // Enough lines and requests that the run takes a while to scan and write.
  std::string flows;
  for (int i = 0; i < 200000; ++i) flows += "OTHER 01/03/2001 00:00:00 1\n";
  for (int day = 1; day <= 28; ++day) {
    for (int i = 0; i < 3000; ++i) {
      const int seconds = i * 28;
      char line[64];
      std::snprintf(line, sizeof line, "B12 %02d/03/2001 %02d:%02d:%02d %d\n", day, seconds / 3600,
                    seconds / 60 % 60, seconds % 60, i % 97);
      flows += line;
    }
  }
  std::string dates;
  for (int i = 0; i < 1000; ++i) {
    dates += "B12 0" + std::to_string(1 + i % 9) + "/03/2001 06:00:00 20/03/2001 18:00:00\n";
  }
  dir_.write("flows.txt", flows);
  dir_.write("dates.txt", dates);
  const std::set<std::string> before = names_in(dir_.path());
  const std::string replies = "flows.txt\nd\ndates.txt\nvolumes.txt\n";
  TerminalRun whole(dir_.path(), {}, replies);
  ASSERT_EQ(whole.finish(), 0) << whole.output();
  const std::string complete = dir_.read("volumes.txt");
  ASSERT_EQ(complete.size(), 1000u * 91) << whole.output();

  int interrupted = 0;
  for (int delay_ms = 0; delay_ms < 150; delay_ms += 5) {
    dir_.write("volumes.txt", PREVIOUS);
    TerminalRun run(dir_.path(), {}, replies);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    ::kill(run.pid(), SIGTERM);
    const int status = run.finish();
    const std::string left = dir_.read("volumes.txt");
    if (status == 128 + SIGTERM) {
      // Held from the rename until the run has said so, the signal never
      // ends a run whose volume file was already replaced.
      ++interrupted;
      EXPECT_EQ(left, PREVIOUS) << "after " << delay_ms << " ms";
    } else {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(left, complete) << "after " << delay_ms << " ms";
    }
    EXPECT_EQ(names_in(dir_.path()), before) << "after " << delay_ms << " ms";
  }
  EXPECT_GT(interrupted, 0);
}

TEST_F(Interrupted, TwoRunsNamingOneVolumeFileEachLeaveItWhole) {
  std::string many;
  for (int i = 0; i < 1000; ++i) many += REQUEST;
  dir_.write("many.txt", many);
  const std::set<std::string> before = names_in(dir_.path());
  // B names the volume file, then waits in its scan of the FIFO.
  TerminalRun b(dir_.path(), {}, "slow.fifo\nd\ndates.txt\nshared.txt\n");
  const int fifo = open_fifo();
  ASSERT_GE(fifo, 0);
  ASSERT_TRUE(b.wait_for(" Enter name for output volume file: ")) << b.output();
  ASSERT_TRUE(wait_for_new_file(dir_.path(), before));
  // A writes its 1000 lines meanwhile and finishes first.
  TerminalRun a(dir_.path(), {}, "flows.txt\nd\nmany.txt\nshared.txt\n");
  EXPECT_EQ(a.finish(), 0);
  std::string thousand;
  for (int i = 0; i < 1000; ++i) thousand += VOLUME;
  EXPECT_EQ(dir_.read("shared.txt"), thousand);
  // B finishes last and wins, with its one line alone.
  ASSERT_EQ(::write(fifo, FLOWS.data(), FLOWS.size()), static_cast<ssize_t>(FLOWS.size()));
  ::close(fifo);
  EXPECT_EQ(b.finish(), 0);
  EXPECT_NE(b.output().find(" - file shared.txt written ok."), std::string::npos);
  EXPECT_EQ(dir_.read("shared.txt"), VOLUME);
  std::set<std::string> after = before;
  after.insert("shared.txt");
  EXPECT_EQ(names_in(dir_.path()), after);
}

// Runs the program in `dir` with the replies piped in and standard output,
// and standard error too when `both`, on a pipe that is read to its end.
// Returns what came through the pipe.
std::string run_into_pipe(const fs::path& dir, const std::string& replies, bool both) {
  int in[2];
  int out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe failed");
  const std::vector<std::string> command = program_command();
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    const int err = both ? out[1] : ::open("/dev/null", O_WRONLY);
    ::dup2(err, 2);
    for (const int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  EXPECT_EQ(::write(in[1], replies.data(), replies.size()), static_cast<ssize_t>(replies.size()));
  ::close(in[1]);
  std::string text;
  char block[4096];
  for (ssize_t n; (n = ::read(out[0], block, sizeof block)) > 0;) {
    text.append(block, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return text;
}

TEST_F(Interrupted, TranscriptPipesAreNeverTheVolumeFile) {
  // The volume lines would mix with the transcript.
  for (const std::string name : {"/dev/stdout", "/dev/stderr"}) {
    const std::string out =
        run_into_pipe(dir_.path(), "flows.txt\nd\ndates.txt\n" + name + "\nvolumes.txt\n", true);
    EXPECT_NE(out.find(" File " + name + " is already open  - try again.\n"), std::string::npos)
        << out;
    EXPECT_TRUE(out.ends_with(" - file volumes.txt written ok.\n")) << out;
  }
  // Output through a pipe and errors to the null device: the null device
  // may take the lines.
  const std::string out =
      run_into_pipe(dir_.path(), "flows.txt\nd\ndates.txt\n/dev/stderr\n", false);
  EXPECT_TRUE(out.ends_with(" - file /dev/stderr written ok.\n")) << out;
}

TEST_F(Interrupted, PipedRepliesAreNeverTheVolumeFile) {
  // Written into its own replies, the run would read them back, or block
  // for ever once the pipe is full.
  TerminalRun run(dir_.path(), {}, "flows.txt\nd\ndates.txt\n/dev/stdin\nvolumes.txt\n");
  EXPECT_EQ(run.finish(), 0);
  EXPECT_NE(run.output().find(" File /dev/stdin is already open  - try again."), std::string::npos)
      << run.output();
  EXPECT_EQ(dir_.read("volumes.txt"), VOLUME);
}

}  // namespace
}  // namespace teklind::testing

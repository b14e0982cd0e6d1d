// The program as a person at a terminal meets it: runs of the built binary
// on a pseudo-terminal, keys typed one reply at a time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace teklind::testing {
namespace {

namespace fs = std::filesystem;

constexpr bool LINE_EDITING = TEKLIND_TEST_LINE_EDITING;

// A run of the program with a pseudo-terminal as its standard input, output
// and error; or, given `piped_replies`, with standard input from a pipe.
class TerminalRun {
 public:
  TerminalRun(const fs::path& dir, std::vector<std::pair<std::string, std::string>> env,
              std::optional<std::string> piped_replies = std::nullopt,
              const std::vector<std::string>& args = {}) {
    int pipe_fds[2] = {-1, -1};
    if (piped_replies && ::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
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

std::size_t count(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++n;
  }
  return n;
}

const std::string SITE_PROMPT = " Enter name of site sample file: ";
const std::string UNIT_PROMPT = " Enter time units used for flow in this file [s/m/h/d]: ";
const std::string DATES_PROMPT = " Enter name of dates file: ";
const std::string VOLUME_PROMPT = " Enter name for output volume file: ";

const std::string FLOWS =
    "B12 01/03/2001 00:00:00 1.0\nB12 01/03/2001 12:00:00 3.0\nB12 02/03/2001 00:00:00 5.0\n";

class Terminal : public ::testing::Test {
 protected:
  void write(const std::string& name, std::string_view content) { dir_.write(name, content); }
  std::string read(const std::string& name) { return dir_.read(name); }

  void SetUp() override {
    write("settings.fig", "date = dd/mm/yyyy\n");
    write("dates.txt", "B12 01/03/2001 06:00:00 01/03/2001 18:00:00\n");
  }

  // The volume file of the same run with the replies piped.
  std::string piped_volumes(const std::string& flows_name, std::string_view flows) {
    ProgramSetup setup;
    setup.files = {{"settings.fig", "date = dd/mm/yyyy\n"},
                   {"dates.txt", read("dates.txt")},
                   {flows_name, std::string(flows)}};
    setup.replies = flows_name + "\ns\ndates.txt\nvol.txt\n";
    const ProgramRun run = run_program(setup);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.files.at("vol.txt");
  }

  // Answers the three prompts after the site sample prompt.
  static void answer_the_rest(TerminalRun& run) {
    ASSERT_TRUE(run.wait_for(UNIT_PROMPT)) << run.output();
    run.type("s\r");
    ASSERT_TRUE(run.wait_for(DATES_PROMPT)) << run.output();
    run.type("dates.txt\r");
    ASSERT_TRUE(run.wait_for(VOLUME_PROMPT)) << run.output();
    run.type("vol.txt\r");
  }

  TempDir dir_;
};

TEST_F(Terminal, TabCompletesAFileNameAtTheSiteSamplePrompt) {
  if (!LINE_EDITING) GTEST_SKIP() << "built without the line editor";
  write("flows_of_2001.txt", FLOWS);
  fs::create_directory(dir_.path() / "flood_records");
  write("my dates.txt", "");
  TerminalRun run(dir_.path(), {});
  ASSERT_TRUE(run.wait_for(SITE_PROMPT)) << run.output();
  // A directory's name is completed with its slash, ready for the rest.
  run.type("floo\t");
  ASSERT_TRUE(run.wait_for("d_records/")) << run.output();
  run.type("\x15");  // Ctrl-U: the line cleared
  // A name with a blank is completed in quotes, as a reply must give it.
  run.type("my\t");
  ASSERT_TRUE(run.wait_for("'my dates.txt'")) << run.output();
  run.type("\x15");
  // "flo" could be the file or the directory: one more letter decides.
  run.type("flow\t");
  ASSERT_TRUE(run.wait_for("s_of_2001.txt")) << run.output();
  run.type("\r");
  ASSERT_TRUE(run.wait_for(UNIT_PROMPT)) << run.output();
  // At the time-unit prompt Tab offers no file name: "f" is asked again.
  run.type("f\t\r");
  answer_the_rest(run);
  ASSERT_TRUE(run.wait_for(" - file vol.txt written ok.")) << run.output();
  EXPECT_EQ(run.finish(), 0);

  EXPECT_EQ(count(run.output(), SITE_PROMPT), 1U) << run.output();
  EXPECT_EQ(count(run.output(), UNIT_PROMPT), 2U) << run.output();
  EXPECT_EQ(count(run.output(), "flows_of_2001.txt"), 0U) << "completed at the unit prompt";
  EXPECT_EQ(read("vol.txt"), piped_volumes("flows_of_2001.txt", FLOWS));
  // The history stays in memory.
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "settings.fig" || name == "dates.txt" || name == "flows_of_2001.txt" ||
                name == "flood_records" || name == "my dates.txt" || name == "vol.txt")
        << name;
  }
}

TEST_F(Terminal, UpRecallsAnEarlierReplyToCorrectIt) {
  if (!LINE_EDITING) GTEST_SKIP() << "built without the line editor";
  write("flows.txt", FLOWS);
  TerminalRun run(dir_.path(), {});
  ASSERT_TRUE(run.wait_for(SITE_PROMPT)) << run.output();
  run.type("flows.tx\r");
  ASSERT_TRUE(run.wait_for(" Cannot open file flows.tx  - try again.")) << run.output();
  ASSERT_TRUE(run.wait_for(SITE_PROMPT)) << run.output();
  run.type("\x1b[A");  // Up
  ASSERT_TRUE(run.wait_for("flows.tx")) << run.output();
  run.type("t\r");
  answer_the_rest(run);
  ASSERT_TRUE(run.wait_for(" - file vol.txt written ok.")) << run.output();
  EXPECT_EQ(run.finish(), 0);
  EXPECT_EQ(read("vol.txt"), piped_volumes("flows.txt", FLOWS));
}

// A scan long enough to refill the read buffer many times.
std::string long_site_sample_file() {
  std::string flows;
  for (int i = 0; flows.size() < (4 << 20); ++i) {
    flows += "FILLER 01/01/2001 00:00:00 " + std::to_string(i) + ".5\n";
  }
  return flows + FLOWS;
}

TEST_F(Terminal, ProgressLineAppearsAndIsClearedBeforeTheNextLine) {
  const std::string flows = long_site_sample_file();
  write("big.txt", flows);
  // No need to wait half a second for a scan this short to show its line.
  TerminalRun run(dir_.path(), {{"TEKLIND_PROGRESS_DELAY_MS", "0"}});
  ASSERT_TRUE(run.wait_for(SITE_PROMPT)) << run.output();
  run.type("big.txt\r");
  answer_the_rest(run);
  ASSERT_TRUE(run.wait_for(" - file vol.txt written ok.\r\n")) << run.output();
  EXPECT_EQ(run.finish(), 0);
  const std::string& out = run.output();
  const std::size_t success = out.find(" - file vol.txt written ok.");
  const std::size_t drawn = out.rfind("\r Reading big.txt: ", success);
  ASSERT_NE(drawn, std::string::npos) << out;
  const std::size_t line_end = out.find('\r', drawn + 1);
  const std::string line = out.substr(drawn + 1, line_end - drawn - 1);
  EXPECT_NE(line.find("%, "), std::string::npos) << line;
  EXPECT_NE(line.find(" of 4."), std::string::npos) << line;  // the file's 4.2 MB
  EXPECT_NE(line.find("B/s"), std::string::npos) << line;
  // Wiped at the end of the scan: blanks over the whole line, then the
  // success line from its start.
  EXPECT_EQ(out.substr(line_end, success - line_end), "\r" + std::string(line.size(), ' ') + "\r");
  EXPECT_EQ(read("vol.txt"), piped_volumes("big.txt", flows));
}

TEST_F(Terminal, ProgressOfAPipedSiteSampleFileTellsTheBytesRead) {
  // A run from arguments reading the site sample file from a pipe: its size
  // is not known, so the line tells how much was read, without a share.
  const std::string flows = long_site_sample_file();
  TerminalRun run(dir_.path(), {{"TEKLIND_PROGRESS_DELAY_MS", "0"}}, flows,
                  {"-u", "s", "-d", "dates.txt", "-o", "vol.txt", "-"});
  EXPECT_EQ(run.finish(), 0) << run.output();
  const std::string& out = run.output();
  const std::size_t drawn = out.rfind("\r Reading (standard input): ");
  ASSERT_NE(drawn, std::string::npos) << out;
  const std::size_t line_end = out.find('\r', drawn + 1);
  ASSERT_NE(line_end, std::string::npos) << out;
  const std::string line = out.substr(drawn + 1, line_end - drawn - 1);
  EXPECT_EQ(line.find('%'), std::string::npos) << line;
  EXPECT_NE(line.find("B/s"), std::string::npos) << line;
  // Wiped at the end of the scan, and nothing else on the terminal.
  EXPECT_EQ(out.substr(line_end), "\r" + std::string(line.size(), ' ') + "\r");
  EXPECT_EQ(read("vol.txt"), piped_volumes("big.txt", flows));
}

TEST_F(Terminal, PipedRepliesAtATerminalGoStraightToTheDialogue) {
  write("flows_of_2001.txt", FLOWS);
  // The tab is a separator of the reply, not a completion: "flows_o" is
  // looked for and not found.
  TerminalRun run(dir_.path(), {}, "flows_o\tx\nflows_of_2001.txt\ns\ndates.txt\nvol.txt\n");
  EXPECT_EQ(run.finish(), 0);
  const std::string& out = run.output();
  EXPECT_NE(out.find(SITE_PROMPT + "\r\n Cannot open file flows_o  - try again.\r\n" + SITE_PROMPT +
                     "\r\n" + UNIT_PROMPT + "\r\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_EQ(read("vol.txt"), piped_volumes("flows_of_2001.txt", FLOWS));
}

TEST(Pipes, NoProgressLineWhereStandardErrorIsNoTerminal) {
  ProgramSetup setup;
  setup.files = {{"settings.fig", "date = dd/mm/yyyy\n"},
                 {"dates.txt", "B12 01/03/2001 06:00:00 01/03/2001 18:00:00\n"},
                 {"big.txt", long_site_sample_file()}};
  setup.replies = "big.txt\ns\ndates.txt\nvol.txt\n";
  setup.env = {{"TEKLIND_PROGRESS_DELAY_MS", "0"}};
  const ProgramRun run = run_program(setup);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "\n Program TEKLIND calculates the flow volume at different sites between \n"
            "   arbitrary times based on the information supplied in a site sample file.\n\n" +
                SITE_PROMPT + "\n" + UNIT_PROMPT + "\n\n" + DATES_PROMPT + "\n\n" + VOLUME_PROMPT +
                "\n - file vol.txt written ok.\n");
}

}  // namespace
}  // namespace teklind::testing

// The program as a person at a terminal meets it: runs of the built binary
// on a pseudo-terminal, keys typed one reply at a time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
#include "terminal_run.h"

namespace teklind::testing {
namespace {

namespace fs = std::filesystem;

constexpr bool LINE_EDITING = TEKLIND_TEST_LINE_EDITING;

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

TEST_F(Terminal, ProgressLineFitsANarrowTerminal) {
  const std::string flows = long_site_sample_file();
  write("samples.txt", flows);
  // The replies piped, so that the line editor does not wrap the prompts at
  // 40 columns: the progress line goes to the terminal all the same.
  TerminalRun run(dir_.path(), {{"TEKLIND_PROGRESS_DELAY_MS", "0"}},
                  "samples.txt\ns\ndates.txt\nvol.txt\n", 40);
  EXPECT_EQ(run.finish(), 0);
  // Between the last prompt and the success line: the progress line drawn,
  // redrawn and wiped, each time from the start of the one line, and never
  // up to the 40th column, where the terminal would wrap it and leave it
  // standing above the next.
  const std::string& out = run.output();
  const std::size_t from = out.find(VOLUME_PROMPT + "\r\n");
  const std::size_t success = out.find(" - file vol.txt written ok.\r\n");
  ASSERT_NE(from, std::string::npos) << out;
  ASSERT_NE(success, std::string::npos) << out;
  const std::string drawing =
      out.substr(from + VOLUME_PROMPT.size() + 2, success - from - VOLUME_PROMPT.size() - 2);
  EXPECT_EQ(drawing.find('\n'), std::string::npos) << drawing;
  EXPECT_EQ(drawing.rfind("\r Reading samples.txt: ", 0), 0U) << drawing;
  std::size_t widest = 0;
  for (std::size_t at = 0; at < drawing.size();) {
    const std::size_t end = std::min(drawing.find('\r', at + 1), drawing.size());
    widest = std::max(widest, end - at - 1);
    at = end;
  }
  EXPECT_LT(widest, 40U) << drawing;
  EXPECT_EQ(read("vol.txt"), piped_volumes("samples.txt", flows));
}

TEST_F(Terminal, ProgressOfAPipedSiteSampleFileTellsTheBytesRead) {
  // A run from arguments reading the site sample file from a pipe: its size
  // is not known, so the line tells how much was read, without a share.
  const std::string flows = long_site_sample_file();
  TerminalRun run(dir_.path(), {{"TEKLIND_PROGRESS_DELAY_MS", "0"}}, flows, 80,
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
  // Standard error is the same terminal: the reason comes before the notice.
  EXPECT_NE(out.find(SITE_PROMPT +
                     "\r\nteklind: cannot open flows_o: No such file or directory\r\n"
                     " Cannot open file flows_o  - try again.\r\n" +
                     SITE_PROMPT + "\r\n" + UNIT_PROMPT + "\r\n"),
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

// Runs that once lost data or reported a failure as success: files written
// over while they are still needed, byte-order marks from Windows editors,
// and memory or disk running out, through the built program.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/run_program.h"

namespace teklind {
namespace {

using testing::ProgramRun;
using testing::ProgramSetup;

const std::string SETTINGS = "date = dd/mm/yyyy\n";
const std::string SUCCESS = " - file volumes.txt written ok.\n";
const std::string BOM = "\xEF\xBB\xBF";
const std::string SAMPLES =
    "B12 01/03/2001 00:00:00 10\n"
    "B12 01/03/2001 12:00:00 20\n"
    "B12 02/03/2001 00:00:00 10\n";
const std::string REQUEST = "B12 01/03/2001 00:00:00 01/03/2001 12:00:00\n";
// REQUEST over SAMPLES, flows per day: the whole first sample counts.
const std::string VOLUME_LINE =
    " B12       01/03/2001  00:00:00    01/03/2001  12:00:00      7.500000    "
    "                \r\n";

std::string last_line(const std::string& out) {
  const std::size_t start = out.rfind('\n', out.size() - 2);
  return out.substr(start == std::string::npos ? 0 : start + 1);
}

TEST(Hostile, ByteOrderMarkAtTheStartOfEachInputIsSkipped) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    std::string replies;
  };
  const std::string replies = "flows.txt\nd\ndates.txt\nvolumes.txt\n";
  const Case cases[] = {
      {"settings.fig", {{"settings.fig", BOM + SETTINGS}}, replies},
      {"files.fig",
       {{"files.fig", BOM + "site_sample = flows.txt\n"}},
       "\nd\ndates.txt\nvolumes.txt\n"},
      {"the dates file", {{"dates.txt", BOM + REQUEST}}, replies},
      {"the site sample file", {{"flows.txt", BOM + SAMPLES}}, replies},
  };
  for (const Case& c : cases) {
    ProgramSetup setup;
    setup.files = {{"settings.fig", SETTINGS}, {"flows.txt", SAMPLES}, {"dates.txt", REQUEST}};
    for (const auto& [name, content] : c.files) setup.files[name] = content;
    setup.replies = c.replies;
    ProgramRun run = testing::run_program(setup);
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(last_line(run.out), SUCCESS) << c.what << "\n" << run.out;
    EXPECT_EQ(run.files["volumes.txt"], VOLUME_LINE) << c.what;
  }
}

TEST(Hostile, ByteOrderMarkKeepsLineOneAndTenCharacterSites) {
  // A mark before a ten-character identifier made it eleven characters; a
  // bad first line is still line 1.
  ProgramSetup setup;
  setup.files = {{"settings.fig", SETTINGS},
                 {"flows.txt", BOM + "SITE567890 01/03/2001 00:00:00 10\n"
                                     "SITE567890 01/03/2001 12:00:00 20\n"},
                 {"dates.txt", BOM + "SITE567890 01/03/2001 00:00:00 01/03/2001 12:00:00\n" +
                                   "B12 01/03/2001\n"}};
  setup.replies = "flows.txt\nd\ndates.txt\nvolumes.txt\n";
  ProgramRun run = testing::run_program(setup);
  EXPECT_EQ(last_line(run.out), " Insufficient items on line 2 of file dates.txt.\n") << run.out;

  setup.files["dates.txt"] = BOM + "SITE567890 01/03/2001\n";
  EXPECT_EQ(last_line(testing::run_program(setup).out),
            " Insufficient items on line 1 of file dates.txt.\n");

  setup.files["dates.txt"] = "SITE567890 01/03/2001 00:00:00 01/03/2001 12:00:00\n";
  const ProgramRun good = testing::run_program(setup);
  EXPECT_EQ(last_line(good.out), SUCCESS) << good.out;
}

TEST(Hostile, VolumeFileNeverReplacesAFileTheRunNeeds) {
  // The settings files are read again by every run, and the console's own
  // files hold the replies and the transcript: each is refused as open, and
  // the next reply names a file that may be written.
  struct Case {
    const char* name;  // named at the volume file prompt
    std::string notice;
  };
  const Case cases[] = {
      {"settings.fig", " File settings.fig is already open  - try again.\n"},
      {"files.fig", " File files.fig is already open  - try again.\n"},
      {"../stdin", " File ../stdin is already open  - try again.\n"},
      {"../stdout", " File ../stdout is already open  - try again.\n"},
      {"../stderr", " File ../stderr is already open  - try again.\n"},
  };
  for (const Case& c : cases) {
    ProgramSetup setup;
    setup.files = {{"settings.fig", SETTINGS},
                   {"files.fig", "site_sample = flows.txt\n"},
                   {"flows.txt", SAMPLES},
                   {"dates.txt", REQUEST}};
    setup.replies = "flows.txt\nd\ndates.txt\n" + std::string(c.name) + "\nvolumes.txt\n";
    ProgramRun run = testing::run_program(setup);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_NE(run.out.find(c.notice), std::string::npos) << c.name << "\n" << run.out;
    EXPECT_EQ(last_line(run.out), SUCCESS) << c.name;
    EXPECT_EQ(run.files["settings.fig"], SETTINGS) << c.name;
    EXPECT_EQ(run.files["files.fig"], "site_sample = flows.txt\n") << c.name;
    EXPECT_EQ(run.files["volumes.txt"], VOLUME_LINE) << c.name;
  }
}

TEST(Hostile, FileSizeLimitIsAFailedWriteNotADeath) {
  // Room for the transcript but not for the volume line: the program is not
  // killed by the limit's signal, it reports the failed write and leaves the
  // previous volume file as it was.
  ProgramSetup setup;
  setup.files = {{"settings.fig", SETTINGS}, {"flows.txt", SAMPLES}, {"dates.txt", REQUEST}};
  setup.replies = "flows.txt\nd\ndates.txt\nvolumes.txt\n";
  std::string many;
  for (int i = 0; i < 20; ++i) many += REQUEST;
  setup.files["dates.txt"] = many;
  setup.files["volumes.txt"] = "yesterday's volumes\r\n";
  setup.file_size_limit = 1024;
  TEKLIND_SKIP_UNLESS_POSSIBLE(setup);
  ProgramRun run = testing::run_program(setup);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "teklind: cannot write file volumes.txt: File too large\n");
  EXPECT_EQ(run.files["volumes.txt"], "yesterday's volumes\r\n");
  EXPECT_EQ(run.files.size(), setup.files.size());
}

TEST(Hostile, MemoryRunningOutGivesTheMemoryMessage) {
  // Too little memory for the read buffers: no abort and no core dump, but
  // the message the table reservation gives.
  ProgramSetup setup;
  setup.files = {{"settings.fig", SETTINGS}, {"flows.txt", SAMPLES}, {"dates.txt", REQUEST}};
  setup.replies = "flows.txt\nd\ndates.txt\nvolumes.txt\n";
  setup.memory_limit = 8192 * 1024;
  TEKLIND_SKIP_UNLESS_POSSIBLE(setup);
  // How much memory a run needs differs with the C++ library and how it is
  // linked: the limit is lowered step by step, and the first run it stops
  // must give the memory message. Every run before it succeeds.
  bool stopped = false;
  for (std::size_t kib = 12288; kib >= 4096 && !stopped; kib -= 512) {
    setup.memory_limit = kib * 1024;
    const ProgramRun run = testing::run_program(setup);
    EXPECT_EQ(run.status, 0) << kib << "\n" << run.out << run.err;
    stopped = last_line(run.out) != SUCCESS;
    if (stopped) {
      EXPECT_EQ(last_line(run.out), " Cannot allocate sufficient memory to continue execution.\n")
          << kib << "\n"
          << run.out << run.err;
    }
  }
  EXPECT_TRUE(stopped) << "no limit down to 4 MiB made the run run out of memory";
}

}  // namespace
}  // namespace teklind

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

// How a run under a limit on memory ended.
enum class MemoryEnd { written, memory_message, not_loaded, other };

MemoryEnd memory_end_of(const ProgramRun& run, bool scripted) {
  // The system's loader could not map the program's libraries: nothing of
  // the program ran, and its loader said why on standard error.
  if (run.status == 127 && run.out.empty() && run.files.count("volumes.txt") == 0) {
    return MemoryEnd::not_loaded;
  }
  const bool volumes = run.files.count("volumes.txt") != 0;
  if (scripted) {
    if (run.status == 0 && run.err.empty() && volumes) return MemoryEnd::written;
    if (run.status == 1 && !volumes &&
        run.err == "teklind: Cannot allocate sufficient memory to continue execution.\n") {
      return MemoryEnd::memory_message;
    }
    return MemoryEnd::other;
  }
  if (run.status != 0) return MemoryEnd::other;
  if (last_line(run.out) == SUCCESS && volumes) return MemoryEnd::written;
  if (!volumes &&
      last_line(run.out) == " Cannot allocate sufficient memory to continue execution.\n") {
    return MemoryEnd::memory_message;
  }
  return MemoryEnd::other;
}

TEST(Hostile, MemoryRunningOutAnywhereGivesTheMemoryMessage) {
  // Every limit from too little to start up to plenty, in steps finer than
  // the stretch where memory runs out before the first message or while
  // the standard streams are set up: each run writes the volume file or
  // ends on the memory message with its status, never an abort.
  for (const bool scripted : {false, true}) {
    ProgramSetup setup;
    setup.files = {{"settings.fig", SETTINGS}, {"flows.txt", SAMPLES}, {"dates.txt", REQUEST}};
    if (scripted) {
      setup.args = {"-u", "d", "-d", "dates.txt", "-o", "volumes.txt", "flows.txt"};
    } else {
      setup.replies = "flows.txt\nd\ndates.txt\nvolumes.txt\n";
    }
    setup.memory_limit = 8192 * 1024;
    TEKLIND_SKIP_UNLESS_POSSIBLE(setup);
    std::map<MemoryEnd, int> seen;
    for (std::size_t kib = 4096; kib <= 16384; kib += 64) {
      setup.memory_limit = kib * 1024;
      const ProgramRun run = testing::run_program(setup);
      const MemoryEnd end = memory_end_of(run, scripted);
      ++seen[end];
      EXPECT_NE(end, MemoryEnd::other) << (scripted ? "scripted" : "dialogue") << " at " << kib
                                       << " KiB: status " << run.status << "\n"
                                       << run.out << run.err;
    }
    // The range holds both ends, or it no longer tells anything.
    EXPECT_GT(seen[MemoryEnd::memory_message], 0) << (scripted ? "scripted" : "dialogue");
    EXPECT_GT(seen[MemoryEnd::written], 0) << (scripted ? "scripted" : "dialogue");
  }
}

}  // namespace
}  // namespace teklind

// Faults of the program's surroundings, through the built program: a console
// that cannot be written, a volume file on a full device, directories named
// as files, and input files of unusual shape (NUL bytes, a line of a
// megabyte, no final line end, thousands of blank lines). Whatever happens,
// the input files are left exactly as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "support/run_program.h"

namespace teklind {
namespace {

using testing::ProgramRun;
using testing::ProgramSetup;
using testing::StdoutKind;

const std::string SETTINGS = "date = dd/mm/yyyy\n";
const std::string REPLIES = "flows.txt\nd\ndates.txt\nvolumes.txt\n";
const std::string SUCCESS = " - file volumes.txt written ok.\n";
const std::string THREE_SAMPLES =
    "B12 01/03/2001 00:00:00 10\n"
    "B12 01/03/2001 12:00:00 20\n"
    "B12 02/03/2001 00:00:00 10\n";
const std::string ONE_REQUEST = "B12 01/03/2001 06:00:00 01/03/2001 18:00:00\n";
// A line of the volume file: the fields at columns 2, 12, 24, 36, 48 and 60.
std::string volume_line(const std::string& site, const std::string& from, const std::string& to,
                        const std::string& volume) {
  return " " + site + std::string(10 - site.size(), ' ') + from + "    " + to + "    " + volume +
         std::string(16, ' ') + "\r\n";
}

// The volume line of ONE_REQUEST over THREE_SAMPLES, flows per day.
const std::string ONE_VOLUME =
    volume_line("B12", "01/03/2001  06:00:00", "01/03/2001  18:00:00", "  8.750000    ");

ProgramSetup setup_with(const std::string& flows, const std::string& dates,
                        const std::string& replies = REPLIES) {
  ProgramSetup setup;
  setup.files = {{"settings.fig", SETTINGS}, {"flows.txt", flows}, {"dates.txt", dates}};
  setup.replies = replies;
  return setup;
}

// Runs the program and checks that every file it was given is still there,
// unchanged; only the volume file may be new.
ProgramRun run_keeping_inputs(const ProgramSetup& setup) {
  const ProgramRun run = testing::run_program(setup);
  for (const auto& [name, content] : setup.files) {
    const auto left = run.files.find(name);
    EXPECT_TRUE(left != run.files.end() && left->second == content)
        << name << " was changed by the run";
  }
  return run;
}

// The last message of the run, with wrapped lines joined again.
std::string last_message(const ProgramRun& run) {
  std::string out = run.out;
  for (std::size_t at; (at = out.find("\n   ")) != std::string::npos;) out.erase(at, 4);
  const std::size_t start = out.rfind('\n', out.size() - 2);
  return out.substr(start == std::string::npos ? 0 : start + 1);
}

// The first thing written is the empty line before the banner: its failure
// is an output failure with a report.
void expect_console_write_failure(StdoutKind kind) {
  ProgramSetup setup = setup_with(THREE_SAMPLES, ONE_REQUEST);
  setup.stdout_kind = kind;
  TEKLIND_SKIP_UNLESS_POSSIBLE(setup);
  const ProgramRun run = run_keeping_inputs(setup);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "teklind: cannot write to the console\n");
  EXPECT_EQ(run.files.count("volumes.txt"), 0u);
}

TEST(Faults, StandardOutputOnAFullDevice) { expect_console_write_failure(StdoutKind::DevFull); }

TEST(Faults, StandardOutputIntoAPipeNobodyReads) {
  expect_console_write_failure(StdoutKind::ClosedPipe);
}

TEST(Faults, AnAnswerThatCannotBeWrittenSaysWhy) {
  for (const std::string asked : {"--version", "--help"}) {
    ProgramSetup setup;
    setup.args = {asked};
    setup.stdout_kind = StdoutKind::DevFull;
    TEKLIND_SKIP_UNLESS_POSSIBLE(setup);
    const ProgramRun run = testing::run_program(setup);
    EXPECT_EQ(run.status, 3) << asked;
    EXPECT_EQ(run.err, "teklind: cannot write to the console: No space left on device\n") << asked;
  }
}

TEST(Faults, ConsoleFillingUpPartWay) {
  const std::string banner_block =
      "\n"
      " Program TEKLIND calculates the flow volume at different sites between \n"
      "   arbitrary times based on the information supplied in a site sample file.\n"
      "\n";
  const std::string site_prompt = " Enter name of site sample file: \n";
  const std::string notice = " Cannot open file nothing.txt  - try again.\n";
  struct Case {
    std::size_t room;  // bytes of standard output that can be written
    int status;
    bool report;
    bool reason;  // the reply was read, the open failed: its reason told
  };
  const Case cases[] = {
      {1, 100, false, false},                 // a line of the banner: a message line
      {banner_block.size(), 3, true, false},  // the prompt
      {banner_block.size() + site_prompt.size(), 100, false, true},  // the notice
      {banner_block.size() + site_prompt.size() + notice.size() - 1, 100, false, true},
  };
  ProgramSetup limited = setup_with(THREE_SAMPLES, ONE_REQUEST, "nothing.txt\n" + REPLIES);
  limited.file_size_limit = 1;
  TEKLIND_SKIP_UNLESS_POSSIBLE(limited);
  for (const Case& c : cases) {
    ProgramSetup setup = limited;
    setup.file_size_limit = c.room;
    const ProgramRun run = run_keeping_inputs(setup);
    EXPECT_EQ(run.status, c.status) << c.room;
    EXPECT_EQ(run.err,
              std::string(c.reason ? "teklind: cannot open nothing.txt: No such file or directory\n"
                                   : "") +
                  (c.report ? "teklind: cannot write to the console\n" : ""))
        << c.room;
    EXPECT_EQ(run.out.size(), c.room) << run.out;
    EXPECT_EQ(run.files.count("volumes.txt"), 0u);
  }
}

TEST(Faults, VolumeFileOnAFullDevice) {
  const std::optional<std::string> device = testing::full_device();
  if (!device) GTEST_SKIP() << "this system has no device that is always full";
  const ProgramRun run = run_keeping_inputs(
      setup_with(THREE_SAMPLES, ONE_REQUEST, "flows.txt\nd\ndates.txt\n" + *device + "\n"));
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "teklind: cannot write file " + *device + ": No space left on device\n");
  EXPECT_EQ(run.out.find("written ok"), std::string::npos) << run.out;
}

TEST(Faults, VolumeFileThatFillsTheDisk) {
  // Room for the console's text but not for the volume lines.
  std::string dates;
  for (int i = 0; i < 200; ++i) dates += ONE_REQUEST;
  ProgramSetup setup = setup_with(THREE_SAMPLES, dates);
  setup.file_size_limit = 4096;
  TEKLIND_SKIP_UNLESS_POSSIBLE(setup);
  const ProgramRun run = run_keeping_inputs(setup);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "teklind: cannot write file volumes.txt: File too large\n");
  EXPECT_EQ(run.out.find("written ok"), std::string::npos) << run.out;
  // Lines cut short by the full disk would pass for a shorter volume file:
  // nothing is left of them.
  EXPECT_EQ(run.files.size(), setup.files.size());
  EXPECT_EQ(run.files.count("volumes.txt"), 0u);
}

TEST(Faults, DirectoryNamedAsAnInputFile) {
  struct Case {
    std::string replies;
    std::string notice;
  };
  const Case cases[] = {
      {"folder\ne\n", " Cannot open file folder  - try again.\n"},
      {"flows.txt\nd\nfolder\ne\ne\ne\n", " Cannot open file folder  - try again.\n"},
  };
  for (const Case& c : cases) {
    ProgramSetup setup = setup_with(THREE_SAMPLES, ONE_REQUEST, c.replies);
    setup.prepare = [](const std::filesystem::path& dir) {
      std::filesystem::create_directory(dir / "folder");
    };
    const ProgramRun run = run_keeping_inputs(setup);
    EXPECT_NE(run.out.find(c.notice), std::string::npos) << run.out;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "teklind: cannot open folder: Is a directory\n");
  }
}

TEST(Faults, SiteSampleFilesOfUnusualShape) {
  const std::string long_tail = std::string(1 << 20, ' ') + "anything at all";
  struct Case {
    const char* what;
    std::string flows;
    std::string dates;
    std::string outcome;      // the last message, or the volume file after SUCCESS
    std::string detail = "";  // where a fault lies, on standard error before the message
  };
  const Case cases[] = {
      {"NUL bytes in a site nobody asked for",
       std::string("X\0Y 01/03/2001 00:00:00 1\0\n", 27) + THREE_SAMPLES, ONE_REQUEST, ONE_VOLUME},
      {"NUL in a sample value",
       "B12 01/03/2001 00:00:00 10\n" + std::string("B12 01/03/2001 12:00:00 2\0", 26) + "\n",
       ONE_REQUEST, " Error: cannot read sample value at line 2 of site sample file flows.txt\n",
       "teklind: flows.txt: line 2, item 4 '2?': not a number\n"},
      {"NUL in a site of both files",
       std::string("A\0B 01/03/2001 00:00:00 1\nA\0B 02/03/2001 00:00:00 1\n", 52),
       std::string("A\0B 01/03/2001 00:00:00 02/03/2001 00:00:00\n", 44),
       volume_line(std::string("A\0B", 3), "01/03/2001  00:00:00", "02/03/2001  00:00:00",
                   "  1.000000    ")},
      {"a line of a megabyte, cut to its first 300 characters",
       "B12 01/03/2001 00:00:00 10\nB12 01/03/2001 12:00:00 20" + long_tail +
           "\nB12 02/03/2001 00:00:00 10\n",
       ONE_REQUEST, ONE_VOLUME},
      {"the line after a megabyte line is counted right",
       "B12 01/03/2001 00:00:00 10\nB12 01/03/2001 12:00:00 20" + long_tail +
           "\nB12 02/03/2001 00:00:00 ten\n",
       ONE_REQUEST, " Error: cannot read sample value at line 3 of site sample file flows.txt\n",
       "teklind: flows.txt: line 3, item 4 'ten': not a number\n"},
      {"no line end after the last line", THREE_SAMPLES.substr(0, THREE_SAMPLES.size() - 1),
       ONE_REQUEST, ONE_VOLUME},
      {"no line end after the last line of the dates file", THREE_SAMPLES,
       ONE_REQUEST.substr(0, ONE_REQUEST.size() - 1), ONE_VOLUME},
      {"CR LF line ends and a last line ending in CR",
       "B12 01/03/2001 00:00:00 10\r\nB12 01/03/2001 12:00:00 20\r\nB12 02/03/2001 00:00:00 10\r",
       ONE_REQUEST, ONE_VOLUME},
  };
  for (const Case& c : cases) {
    const ProgramRun run = run_keeping_inputs(setup_with(c.flows, c.dates));
    EXPECT_EQ(run.status, 0) << c.what;
    // Only the megabyte line is more than its first 300 characters.
    EXPECT_EQ(run.err,
              c.flows.size() > (1 << 20)
                  ? "teklind: warning: line 2 of site sample file flows.txt is longer than "
                    "300 characters; what follows column 300 is not read\n" +
                        c.detail
                  : c.detail)
        << c.what;
    if (c.outcome.rfind(" Error", 0) == 0) {
      EXPECT_EQ(last_message(run), c.outcome) << c.what;
      EXPECT_EQ(run.files.count("volumes.txt"), 0u) << c.what;
    } else {
      EXPECT_EQ(last_message(run), SUCCESS) << c.what;
      EXPECT_EQ(run.files.at("volumes.txt"), c.outcome) << c.what;
    }
  }
}

TEST(Faults, YearsAtBothEndsOfFourCharacters) {
  // Day numbers of years -999 and 9999 lie four million days apart; the
  // interval's length in seconds does not fit 32 bits.
  const ProgramRun run = run_keeping_inputs(
      setup_with("A 01/01/-999 00:00:00 1\nA 01/01/1970 00:00:00 3\nA 31/12/9999 00:00:00 1\n",
                 "A 01/01/-999 00:00:00 31/12/9999 00:00:00\n"
                 "A 01/01/-999 00:00:00 01/01/1970 00:00:00\n"));
  EXPECT_EQ(last_message(run), SUCCESS);
  EXPECT_EQ(run.files.at("volumes.txt"),
            volume_line("A", "01/01/-999  00:00:00", "31/12/9999  00:00:00", "  8034600.    ") +
                volume_line("A", "01/01/-999  00:00:00", "01/01/1970  00:00:00", "  2168808.    "));
}

TEST(Faults, BlankLinesCountInLineNumbers) {
  std::string blanks;
  for (int i = 0; i < 10000; ++i) blanks += i % 3 == 0 ? "\n" : (i % 3 == 1 ? "    \n" : "\r\n");
  const ProgramRun dates_run =
      run_keeping_inputs(setup_with(THREE_SAMPLES, blanks + "B12 01/03/2001\n"));
  EXPECT_EQ(last_message(dates_run), " Insufficient items on line 10001 of file dates.txt.\n");
  const ProgramRun flows_run =
      run_keeping_inputs(setup_with(blanks + "B12 01/03/2001 00:00:00\n", ONE_REQUEST));
  EXPECT_EQ(last_message(flows_run),
            " Insufficient entries on line 10001 of site sample file flows.txt.\n");
}

}  // namespace
}  // namespace teklind

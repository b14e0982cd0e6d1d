// Runs from the command line alone, through the built program: each exit
// status, the volume file the same byte for byte as the dialogue's, and
// standard input and output as the site sample file and the volume file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/helptext.h"
#include "files/lineedit.h"
#include "files/platform.h"
#include "support/one_day.h"
#include "support/run_program.h"
#include "support/sample_files.h"

namespace teklind {
namespace {

using testing::one_day::FLOWS;
using testing::one_day::REQUEST;
using testing::one_day::SETTINGS;
using testing::one_day::VOLUME;

using testing::ProgramRun;
using testing::ProgramSetup;

// Arguments that match the dialogue's answers: unit d, dates file dates.txt, volume file
// volumes.txt, and flows.txt last as the one positional site sample file. Most tests reuse this
// list, and `with` adds options after it.
const std::vector<std::string> ANSWERS = {"-u", "d",           "-d",       "dates.txt",
                                          "-o", "volumes.txt", "flows.txt"};

// When there is no newline, find gives npos and substr keeps the whole text. For example, "a\nb"
// gives "a" and "a" gives "a".
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// `args` is taken by value, so the caller's list is left as it was. The extra items go after the
// positional file, so with(ANSWERS, {"--", "nosuch.txt"}) puts a second operand after "--".
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// A good run from arguments alone prints nothing on either stream and ends with 0. The volume file
// it writes must equal VOLUME byte for byte.
TEST(Scripted, WrittenIsZeroAndSilent) {
  ProgramSetup setup;
  setup.files = {{"settings.fig", SETTINGS}, {"flows.txt", FLOWS}, {"dates.txt", REQUEST}};
  setup.args = ANSWERS;
  const ProgramRun run = testing::run_program(setup);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.files.at("volumes.txt"), VOLUME);
}

TEST(Scripted, NamesWithAccentsAndBlanksComeThroughWhole) {
  // Quotes and backslashes too, where a name may hold them: they reach the
  // program through the system's own quoting of arguments.
  const bool windows = platform::family() == platform::Family::windows;
  // The literal is split after the escapes because a hex escape takes every hex digit that
  // follows, and 'b' is one. On Windows the name has no double quotes, since a Windows file name
  // cannot hold one.
  const std::string site = windows ? "d\xC3\xA9"
                                     "bit  1.txt"
                                   : "d\xC3\xA9"
                                     "bit  \"1\".txt";
  // Blanks and the escaped non-ASCII bytes in the dates file name must reach the program as one
  // argument.
  const std::string dates = "dates \xC3\xA9t\xC3\xA9.txt";
  // Outside Windows the backslash is a plain character of the file name. On Windows it separates
  // directories, so it is left out there.
  const std::string volumes = windows ? "vol\xC3\xBBmes.txt" : "vol\xC3\xBBmes\\.txt";
  ProgramSetup setup;
  setup.files = {{"settings.fig", SETTINGS}, {site, FLOWS}, {dates, REQUEST}};
  setup.args = {"-u", "d", "-d", dates, "-o", volumes, site};
  const ProgramRun run = testing::run_program(setup);
  EXPECT_EQ(run.status, 0) << run.err;
  // The ASSERT stops the test before .at(volumes) would throw on a missing file, and it shows the
  // program's standard error.
  ASSERT_TRUE(run.files.contains(volumes)) << run.err;
  EXPECT_EQ(run.files.at(volumes), VOLUME);
}

// -h and --help are asked for on every system, and /? only on Windows. Each must print exactly the
// help_text built from the running family, the line-editing build and the manual-page state.
TEST(Scripted, HelpIsTheOneOfTheSystemItRunsOn) {
  std::vector<std::vector<std::string>> asks = {{"-h"}, {"--help"}};
  if (platform::family() == platform::Family::windows) asks.push_back({"/?"});
  for (const auto& args : asks) {
    ProgramSetup setup;
    setup.args = args;
    const ProgramRun run = testing::run_program(setup);
    EXPECT_EQ(run.status, 0) << args[0];
    EXPECT_EQ(run.out,
              help_text(platform::family(), line_editing_built_in(), manual_page_installed()))
        << args[0];
    EXPECT_EQ(run.err, "") << args[0];
  }
}

// Each way a run from arguments fails: its status and its one line on
// standard error. Nothing goes to standard output, and the volume file
// holds no lines.
TEST(Scripted, EachFailureHasItsStatusAndOneLine) {
  // `what` labels each failure message. `files` is the whole working directory before the run,
  // `status` is the expected exit status, and `err` is the expected start of standard error.
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // The three files a good run needs. Each case changes at most one of them.
  const std::map<std::string, std::string> good = {
      {"settings.fig", SETTINGS}, {"flows.txt", FLOWS}, {"dates.txt", REQUEST}};
  // Copies `good` and sets one file. An existing name is replaced, and a new one such as files.fig
  // is added beside the others.
  const auto but = [&good](const std::string& name, const std::string& content) {
    std::map<std::string, std::string> files = good;
    files[name] = content;
    return files;
  };
  std::map<std::string, std::string> no_settings = good;
  no_settings.erase("settings.fig");
  const std::string too_many_requests = [] {
    std::string lines;
    for (int i = 0; i <= 1000; ++i) lines += REQUEST;
    return lines;
  }();
  const Case cases[] = {
      {"short dates line", but("dates.txt", "B12 01/03/2001\n"), ANSWERS, 1,
       "teklind: dates.txt: line 1 holds 2 items; a request is SITE dd/mm/yyyy hh:mm:ss "
       "dd/mm/yyyy hh:mm:ss"},
      {"bad date in the dates file", but("dates.txt", "B12 01/03/2001 06:00:00 2001-03-02 x\n"),
       ANSWERS, 1,
       "teklind: dates.txt: line 1, item 4 '2001-03-02': not a date in the dd/mm/yyyy order "
       "that settings.fig sets"},
      {"bad time in the dates file", but("dates.txt", "B12 01/03/2001 6h 01/03/2001 18:00:00\n"),
       ANSWERS, 1,
       "teklind: dates.txt: line 1, item 3 '6h': not a time of day in the hh:mm:ss form, "
       "00:00:00 to 23:59:59"},
      {"dates in the wrong order",
       but("dates.txt", "B12 01/03/2001 18:00:00 01/03/2001 06:00:00\n"), ANSWERS, 1,
       "teklind: dates.txt: line 1: the second date/time, 01/03/2001 06:00:00, is not later "
       "than the first, 01/03/2001 18:00:00"},
      {"too many requests", but("dates.txt", too_many_requests), ANSWERS, 1,
       "teklind: dates.txt: line 1001: more than 1000 requests, the most one run takes; split "
       "the dates file into files of 1000 lines at most and run once for each"},
      {"bad sample date", but("flows.txt", FLOWS + "B12 2023-01-01 00:00:00 1\n"), ANSWERS, 1,
       "teklind: flows.txt: line 4, item 2 '2023-01-01': not a date in the dd/mm/yyyy order "
       "that settings.fig sets"},
      {"bad sample date, order from the option",
       but("flows.txt", FLOWS + "B12 40/03/2001 00:00:00 1\n"), with(ANSWERS, {"--date-order=mdy"}),
       1,
       "teklind: flows.txt: line 4, item 2 '40/03/2001': not a date in the mm/dd/yyyy order "
       "that --date-order sets"},
      {"bad sample time", but("flows.txt", FLOWS + "B12 02/03/2001 24:00:00 1\n"), ANSWERS, 1,
       "teklind: flows.txt: line 4, item 3 '24:00:00': not a time of day in the hh:mm:ss form, "
       "00:00:00 to 23:59:59"},
      {"bad sample value", but("flows.txt", FLOWS + "B12 02/03/2001 01:00:00 1.5.2\n"), ANSWERS, 1,
       "teklind: flows.txt: line 4, item 4 '1.5.2': not a number"},
      {"sample value below the lowest", but("flows.txt", FLOWS + "B12 02/03/2001 01:00:00 -2e37\n"),
       ANSWERS, 1,
       "teklind: flows.txt: line 4, item 4 '-2e37': below the lowest flow a sample may have, "
       "-1.0E37"},
      {"bad fifth item", but("flows.txt", FLOWS + "B12 02/03/2001 01:00:00 1 skip\n"), ANSWERS, 1,
       "teklind: flows.txt: line 4, item 5 'skip': a fifth item can only be x, which leaves the "
       "sample out"},
      {"long item cut, control characters shown safely",
       but("flows.txt", FLOWS + "B12 02/03/2001 01:00:00 " + std::string(45, '9') + "\x1b\n"),
       ANSWERS, 1,
       "teklind: flows.txt: line 4, item 4 '" + std::string(40, '9') + "...': not a number"},
      {"short sample line", but("flows.txt", "R1 2023-01-01 1.0\n"), ANSWERS, 1,
       "teklind: line 1 of site sample file flows.txt (site R1) holds 3 items; a sample needs a "
       "site, a date, a time and a flow"},
      {"improper site sample file",
       but("flows.txt",
           "B12 01/03/2001 06:00:00 1\nB12 01/03/2001 06:00:00 2\nB12 02/03/2001 00:00:00 1\n"),
       ANSWERS, 1,
       "teklind: site B12 in site sample file flows.txt, in its group from line 1: two samples "
       "around a requested date/time share one time or are out of time order; a site's sample "
       "lines, SITE dd/mm/yyyy hh:mm:ss FLOW, must go forward in time"},
      {"long site identifier in the dates file",
       but("dates.txt", "B1234567890 01/03/2001 06:00:00 01/03/2001 18:00:00\n"), ANSWERS, 1,
       "teklind: dates.txt: line 1, item 1 'B1234567890': longer than the 10 characters of a "
       "site identifier"},
      {"long site identifier in the site sample file",
       but("flows.txt", "B1234567890 01/03/2001 06:00:00 1\n"), ANSWERS, 1,
       "teklind: flows.txt: line 1, item 1 'B1234567890': longer than the 10 characters of a "
       "site identifier"},
      {"no settings.fig", no_settings, ANSWERS, 1,
       "teklind: no settings.fig in the current directory to give the date order; --date-order "
       "dmy (day first) or --date-order mdy (month first) gives it instead"},
      {"no date order", but("settings.fig", "date = yyyy/mm/dd\n"), ANSWERS, 1,
       "teklind: settings.fig gives no date order: it needs a line \"date = dd/mm/yyyy\" or "
       "\"date = mm/dd/yyyy\"; --date-order dmy or mdy gives it instead"},
      {"two site sample files", good, with(ANSWERS, {"--", "nosuch.txt"}), 64,
       "teklind: more than one site sample file: 'flows.txt' and 'nosuch.txt' (see 'teklind "
       "--help')"},
      {"unopened site sample file",
       good,
       {"-u", "d", "-d", "dates.txt", "-o", "v.txt", "no.txt"},
       1,
       "teklind: cannot open site sample file no.txt: "},
      {"unopened dates file",
       good,
       {"-u", "d", "-d", "no.txt", "-o", "v.txt", "flows.txt"},
       1,
       "teklind: cannot open dates file no.txt: "},
      {"volume file is an input",
       good,
       {"-u", "d", "-d", "dates.txt", "-o", "dates.txt", "flows.txt"},
       1,
       "teklind: File dates.txt is already open."},
      {"volume file is settings.fig, though the date order is given",
       good,
       {"--date-order", "dmy", "-u", "d", "-d", "dates.txt", "-o", "settings.fig", "flows.txt"},
       1,
       "teklind: File settings.fig is already open."},
      {"volume file is files.fig",
       but("files.fig", "site_sample = flows.txt\n"),
       {"-u", "d", "-d", "dates.txt", "-o", "files.fig"},
       1,
       "teklind: File files.fig is already open."},
      {"volume file in no directory",
       good,
       {"-u", "d", "-d", "dates.txt", "-o", "nowhere/v.txt", "flows.txt"},
       3,
       "teklind: cannot create volume file nowhere/v.txt: "},
      {"usage",
       good,
       {"-u", "d", "-d", "dates.txt", "flows.txt"},
       64,
       "teklind: missing --output (see 'teklind --help')"},
      {"no site sample file anywhere",
       good,
       {"-u", "d", "-d", "dates.txt", "-o", "v.txt"},
       64,
       "teklind: no site sample file given, and files.fig names none (see 'teklind --help')"},
  };
  // Every case runs in a fresh setup, so no case sees another's files.
  for (const Case& c : cases) {
    ProgramSetup setup;
    setup.files = c.files;
    setup.args = c.args;
    const ProgramRun run = testing::run_program(setup);
    EXPECT_EQ(run.status, c.status) << c.what;
    // settings.fig must come through unchanged. This covers the case where -o names it: the
    // program refuses before it writes anything.
    if (c.files.contains("settings.fig")) {
      EXPECT_EQ(run.files.at("settings.fig"), c.files.at("settings.fig")) << c.what;
    }
    // One line, the reason and the message together; where the reason is
    // the system's (why a file cannot be opened), only the start is known.
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << c.what << ": " << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.what << ": one line: " << run.err;
    EXPECT_EQ(run.out, "") << c.what;
    // A run that fails leaves no volume file behind.
    EXPECT_FALSE(run.files.contains("volumes.txt")) << c.what;
    EXPECT_FALSE(run.files.contains("v.txt")) << c.what;
  }
}

// settings.fig holds no usable date line here, so only --date-order=mdy lets the run go on. The
// flow is 10 throughout and the request spans six hours, which matches the expected 2.500000 (10 ×
// 6 / 24).
TEST(Scripted, DateOrderOptionStandsInForSettings) {
  ProgramSetup setup;
  // Month first, against a settings.fig that would refuse the run.
  setup.files = {{"settings.fig", "date = yyyy\n"},
                 {"flows.txt", "B12 03/01/2001 00:00:00 10\nB12 03/02/2001 00:00:00 10\n"},
                 {"dates.txt", "B12 03/01/2001 12:00:00 03/01/2001 18:00:00\n"}};
  setup.args = with(ANSWERS, {"--date-order=mdy"});
  const ProgramRun run = testing::run_program(setup);
  EXPECT_EQ(run.status, 0) << run.err;
  // A fixed 14-character slice at offset 59, so this check depends on the volume file's column
  // layout.
  EXPECT_EQ(run.files.at("volumes.txt").substr(59, 14), "  2.500000    ");
}

TEST(Scripted, FilesFigNamesTheSiteSampleFileLeftOut) {
  ProgramSetup setup;
  // The quotes in files.fig let the named file hold a blank.
  setup.files = {{"settings.fig", SETTINGS},
                 {"files.fig", "site_sample = 'my flows.txt'\n"},
                 {"my flows.txt", FLOWS},
                 {"dates.txt", REQUEST}};
  // No positional file is given, so the site sample file can only come from files.fig.
  setup.args = {"-u", "d", "-d", "dates.txt", "-o", "volumes.txt"};
  const ProgramRun run = testing::run_program(setup);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.files.at("volumes.txt"), VOLUME);

  // A name in files.fig is a file's, "-" too: standard input stays the
  // dates file's.
  ProgramSetup dash;
  // Here "-" in files.fig is an actual file of that name, while "-d -" takes the dates from the
  // piped replies.
  dash.files = {{"settings.fig", SETTINGS}, {"files.fig", "site_sample = -\n"}, {"-", FLOWS}};
  dash.replies = REQUEST;
  dash.pipes = true;
  dash.args = {"-u", "d", "-d", "-", "-o", "volumes.txt"};
  const ProgramRun dashed = testing::run_program(dash);
  EXPECT_EQ(dashed.status, 0) << dashed.err;
  EXPECT_EQ(dashed.files.at("volumes.txt"), VOLUME);
}

TEST(Scripted, AnInputThatFailsPartWayIsTwo) {
  // Opened like a plain file, every read of it fails.
  const std::string failing = "/proc/self/mem";
  if (!std::filesystem::exists(failing)) GTEST_SKIP() << "no file whose reads fail";
  // One run has the unreadable file as the site sample file, and the other has it as the dates
  // file, with the other input good in each.
  for (const bool as_dates : {false, true}) {
    ProgramSetup setup;
    setup.files = {{"settings.fig", SETTINGS}, {"flows.txt", FLOWS}, {"dates.txt", REQUEST}};
    setup.args = {"-u",
                  "d",
                  "-d",
                  as_dates ? failing : "dates.txt",
                  "-o",
                  "volumes.txt",
                  as_dates ? "flows.txt" : failing};
    const ProgramRun run = testing::run_program(setup);
    // Status 2 means an input failed while being read, as opposed to 1 for an input that could not
    // be opened.
    EXPECT_EQ(run.status, 2);
    // rfind(prefix, 0) == 0 is a starts-with test. It runs on the first line only, because the
    // system's reason follows the prefix.
    EXPECT_EQ(first_line(run.err).rfind(std::string("teklind: cannot read ") +
                                            (as_dates ? "dates" : "site sample") + " file " +
                                            failing + ": ",
                                        0),
              0U)
        << run.err;
    // The failed read must leave no volume file.
    EXPECT_FALSE(run.files.contains("volumes.txt"));
  }
}

TEST(Scripted, StandardInputReadInPartBeforeTheRunIsReadFromWhereItStands) {
  // A script that skips the header of an export before handing the rest
  // over: what is left of the file is the whole input, not a file cut short.
  const std::string header = "site,date,time,flow\n";
  ProgramSetup setup;
  setup.files = {{"settings.fig", SETTINGS}, {"dates.txt", REQUEST}};
  // Standard input carries a CSV header and then the samples. The header's bytes count as already
  // consumed before the program starts.
  setup.replies = header + FLOWS;
  setup.input_already_read = header.size();
  // "-" as the positional file reads the site samples from standard input, from where it stands
  // after the header.
  setup.args = {"-u", "d", "-d", "dates.txt", "-o", "volumes.txt", "-"};
  const ProgramRun run = testing::run_program(setup);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.files.at("volumes.txt"), VOLUME);
}

TEST(Scripted, StandardStreamsByName) {
  // Standard output's own name is standard output, as "-" is.
  if (!std::filesystem::exists("/dev/stdout")) GTEST_SKIP() << "no /dev/stdout on this system";
  ProgramSetup setup;
  setup.files = {{"settings.fig", SETTINGS}, {"flows.txt", FLOWS}, {"dates.txt", REQUEST}};
  // The name /dev/stdout must send the volume lines to standard output, the same as "-o -".
  setup.args = {"-u", "d", "-d", "dates.txt", "-o", "/dev/stdout", "flows.txt"};
  const ProgramRun run = testing::run_program(setup);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, VOLUME);
  // Standard input named as "-" when there is none: refused, not mistaken
  // for the first file opened.
  for (const std::string dash_for : {"dates", "site sample"}) {
    ProgramSetup closed;
    closed.files = setup.files;
    closed.closed_input = true;
    closed.args = {"-u",
                   "d",
                   "-d",
                   dash_for == "dates" ? "-" : "dates.txt",
                   "-o",
                   "volumes.txt",
                   dash_for == "dates" ? "flows.txt" : "-"};
    TEKLIND_SKIP_UNLESS_POSSIBLE(closed);
    const ProgramRun refused = testing::run_program(closed);
    EXPECT_EQ(refused.status, 1) << dash_for;
    // The whole of standard error is compared, trailing newline included. That makes this the only
    // line.
    EXPECT_EQ(refused.err, "teklind: cannot open " + dash_for +
                               " file (standard input): standard input was closed when teklind "
                               "started\n");
    // The refusal happens before any volume file exists.
    EXPECT_FALSE(refused.files.contains("volumes.txt")) << dash_for;
  }
}

TEST(Scripted, OutputThatCannotBeWrittenIsThree) {
  ProgramSetup setup;
  setup.files = {{"settings.fig", SETTINGS}, {"flows.txt", FLOWS}, {"dates.txt", REQUEST}};
  setup.args = {"-u", "d", "-d", "dates.txt", "-o", "-", "flows.txt"};
  // Standard output is a pipe with no reader, so writing the volume lines to "-" fails, and that
  // must end with status 3.
  setup.stdout_kind = testing::StdoutKind::ClosedPipe;
  TEKLIND_SKIP_UNLESS_POSSIBLE(setup);
  const ProgramRun closed = testing::run_program(setup);
  EXPECT_EQ(closed.status, 3);
  // Only the first line's start is fixed, because the system's reason follows.
  EXPECT_EQ(first_line(closed.err).rfind("teklind: cannot write file (standard output): ", 0), 0U)
      << closed.err;
}

// The two ways to a run, on the same files: the volume file of the answers
// piped to the dialogue, and of the same answers given as arguments, the
// latter both as named files and through standard input and output.
void expect_same_volume_files(const std::map<std::string, std::string>& files,
                              const std::string& unit) {
  // The replies answer the dialogue in the order it asks: site sample file, unit, dates file,
  // volume file. Its volume file is the reference for the three runs from arguments.
  const ProgramRun dialogue =
      testing::run_program(files, "flows.txt\n" + unit + "\ndates.txt\nvolumes.txt\n");
  ASSERT_EQ(dialogue.status, 0);
  ASSERT_TRUE(dialogue.files.contains("volumes.txt"));
  const std::string& expected = dialogue.files.at("volumes.txt");

  ProgramSetup named;
  named.files = files;
  // Long option forms, both the separate "--dates X" and the joined "--output=X".
  named.args = {"--unit", unit, "--dates", "dates.txt", "--output=volumes.txt", "flows.txt"};
  const ProgramRun by_name = testing::run_program(named);
  EXPECT_EQ(by_name.status, 0) << by_name.err;
  EXPECT_EQ(by_name.out, "");
  // Any warnings must match the dialogue's word for word.
  EXPECT_EQ(by_name.err, dialogue.err);  // the same warnings, if any
  // Comparing with == inside EXPECT_TRUE means a failure reports only the message, not both whole
  // files.
  EXPECT_TRUE(by_name.files.at("volumes.txt") == expected) << "named files differ";

  ProgramSetup piped;
  piped.files = files;
  // The samples move to standard input and flows.txt leaves the directory, so the program cannot
  // read them by name.
  piped.replies = files.at("flows.txt");
  piped.files.erase("flows.txt");
  piped.pipes = true;
  // "-o -" writes the volume lines to standard output, and the last "-" reads the samples from
  // standard input.
  piped.args = {"-u", unit, "-d", "dates.txt", "-o", "-", "-"};
  const ProgramRun by_pipe = testing::run_program(piped);
  EXPECT_EQ(by_pipe.status, 0) << by_pipe.err;
  EXPECT_TRUE(by_pipe.out == expected) << "piped volume lines differ";
  // "-" must stand for a stream here, and no file of that name may be created.
  EXPECT_FALSE(by_pipe.files.contains("-"));

  ProgramSetup dates_piped;
  dates_piped.files = files;
  dates_piped.replies = files.at("dates.txt");
  dates_piped.pipes = true;
  // The dates come from standard input while the samples stay in flows.txt.
  dates_piped.args = {"-u", unit, "-d", "-", "-o", "volumes.txt", "flows.txt"};
  const ProgramRun by_dates_pipe = testing::run_program(dates_piped);
  EXPECT_EQ(by_dates_pipe.status, 0) << by_dates_pipe.err;
  EXPECT_TRUE(by_dates_pipe.files.at("volumes.txt") == expected) << "piped dates differ";
}

std::string read_example(const std::string& name) {
  // Binary mode keeps line ends exactly as stored. A missing example yields an empty string, which
  // the caller's ASSERT catches.
  std::ifstream in(std::filesystem::path(TEKLIND_TEST_EXAMPLES_DIR) / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Scripted, SameVolumeFileAsTheDialogueOnTheExamples) {
  std::map<std::string, std::string> files;
  for (const char* name : {"settings.fig", "files.fig", "flows.txt", "dates.txt"}) {
    files[name] = read_example(name);
    ASSERT_FALSE(files[name].empty()) << name;
  }
  // The examples are compared with unit s.
  expect_same_volume_files(files, "s");
}

TEST(Scripted, SameVolumeFileAsTheDialogueOnAGeneratedFile) {
  // Sites at quarter-hour steps, some lines marked x, some sites coming
  // back in a later group, mixed separators and line ends; requests that
  // give volumes and every word.
  testing::Random random(2026);
  const char* sites[] = {"GAUGE1", "weir2", "Bore3", "DRY4", "RIVER05"};
  std::string flows;
  // 3 rounds × 5 sites × 400 samples gives 6000 sample lines. Each site appears once per round, so
  // it comes back in a later group.
  for (int round = 0; round < 3; ++round) {
    for (int s = 0; s < 5; ++s) {
      // The rounds start on day 2, 12 and 22. 400 samples at 900-second steps cover 399 × 900 =
      // 359100 seconds, a little over four days, so a site's groups never overlap in time.
      const std::int64_t start = (round * 10 + 2) * testing::DAY;
      for (int k = 0; k < 400; ++k) {
        const testing::Calendar c = testing::calendar(start + k * 900);
        // Between site and date comes a blank or a comma, and between time and flow a tab or two
        // blanks. The flow is an integer divided by 7 with three decimals. DRY4 (s == 3) has every
        // line marked x, other sites about 2%. About 30% of lines end in CRLF.
        flows += testing::format(
            "%s%s%02d/%02d/%04d %02d:%02d:%02d%s%.3f%s%s", sites[s], random.chance(0.5) ? " " : ",",
            c.day, c.month, c.year, c.hour, c.minute, c.second, random.chance(0.5) ? "\t" : "  ",
            random.between(0, 100000) / 7.0, s == 3 || random.chance(0.02) ? " x" : "",
            random.chance(0.3) ? "\r\n" : "\n");
      }
    }
  }
  std::string dates;
  // 200 requests, each starting within the first 40 days. Each ends 1 second to 6 days after its
  // start, so the second date/time is always later.
  for (int r = 0; r < 200; ++r) {
    const std::int64_t from = random.between(0, 40 * 86400);
    const std::int64_t to = from + random.between(1, 6 * 86400);
    const testing::Calendar a = testing::calendar(from);
    const testing::Calendar b = testing::calendar(to);
    // The first date/time is written without zero padding on day, month and hour, and the second
    // with it, so both spellings are read.
    dates += testing::format("%s %d/%d/%04d %d:%02d:%02d ", random.pick(sites), a.day, a.month,
                             a.year, a.hour, a.minute, a.second) +
             testing::format("%02d/%02d/%04d %02d:%02d:%02d\n", b.day, b.month, b.year, b.hour,
                             b.minute, b.second);
  }
  // This run uses unit m, where the examples used s.
  expect_same_volume_files({{"settings.fig", SETTINGS}, {"flows.txt", flows}, {"dates.txt", dates}},
                           "m");
}

}  // namespace
}  // namespace teklind

namespace teklind {
namespace {

// A site sample input without a single sample line: an empty file, blank
// lines alone, or a pipe whose writer gave nothing. A run from arguments
// ends on it without touching the volume file, unless --allow-empty; the
// dialogue writes its volume file as always, with a warning.
TEST(Scripted, AnInputWithoutSamplesIsNoResult) {
  // The start of the volume line written for the one request when the site sample file gives no
  // samples for its site.
  const std::string not_in_file =
      " B12       01/03/2001  06:00:00    01/03/2001  18:00:00    not_in_site_sample_file";
  struct Case {
    const char* what;
    std::string flows;
    bool piped;
  };
  const Case cases[] = {
      {"empty file", "", false},
      {"blank lines alone", "\n   \n\n\r\n", false},
      {"empty pipe", "", true},
  };
  for (const Case& c : cases) {
    const std::string shown = c.piped ? "(standard input)" : "flows.txt";
    ProgramSetup setup;
    // volumes.txt already holds PREVIOUS, so the test can see whether a refused run touched it.
    setup.files = {{"settings.fig", SETTINGS},
                   {"dates.txt", REQUEST},
                   {"volumes.txt", testing::one_day::PREVIOUS}};
    if (c.piped) {
      setup.replies = c.flows;
      setup.pipes = true;
      setup.args = {"-u", "d", "-d", "dates.txt", "-o", "volumes.txt", "-"};
    } else {
      setup.files["flows.txt"] = c.flows;
      setup.args = ANSWERS;
    }
    const ProgramRun refused = testing::run_program(setup);
    EXPECT_EQ(refused.status, 1) << c.what;
    EXPECT_EQ(refused.err, "teklind: site sample file " + shown +
                               " holds no sample line; nothing was written (--allow-empty "
                               "writes the volume file all the same)\n")
        << c.what;
    // The refused run must leave the earlier volume file unchanged.
    EXPECT_EQ(refused.files.at("volumes.txt"), testing::one_day::PREVIOUS) << c.what;

    // The same setup is reused with --allow-empty put first. volumes.txt still holds PREVIOUS, so
    // this time it must be overwritten.
    setup.args.insert(setup.args.begin(), "--allow-empty");
    const ProgramRun allowed = testing::run_program(setup);
    EXPECT_EQ(allowed.status, 0) << c.what;
    EXPECT_EQ(allowed.err, "") << c.what;
    EXPECT_TRUE(allowed.files.at("volumes.txt").starts_with(not_in_file)) << c.what;

    // Only file cases go on to the dialogue. Its replies cannot also feed a piped site sample
    // file.
    if (c.piped) continue;
    ProgramSetup dialogue;
    dialogue.files = setup.files;
    // The dialogue on the same files must write the volume file and report success on standard
    // output. It warns on standard error instead of refusing.
    dialogue.replies = testing::one_day::REPLIES;
    const ProgramRun asked = testing::run_program(dialogue);
    EXPECT_EQ(asked.status, 0) << c.what;
    EXPECT_TRUE(asked.out.ends_with(" - file volumes.txt written ok.\n")) << c.what;
    EXPECT_EQ(asked.err, "teklind: warning: site sample file flows.txt holds no sample line\n")
        << c.what;
    EXPECT_TRUE(asked.files.at("volumes.txt").starts_with(not_in_file)) << c.what;
  }
}

}  // namespace
}  // namespace teklind

namespace teklind {
namespace {

// --quiet leaves out the notes (here why files.fig could not be read) but
// never a warning (here a line cut at 300 characters).
TEST(Scripted, QuietDropsNotesButNoWarning) {
  ProgramSetup setup;
  setup.files = {{"settings.fig", SETTINGS},
                 {"flows.txt", FLOWS + "B12 02/03/2001 01:00:00 1" + std::string(300, ' ') + "z\n"},
                 {"dates.txt", REQUEST}};
  // files.fig is made a directory, so opening it fails and yields the note that --quiet drops.
  setup.prepare = [](const std::filesystem::path& dir) {
    std::filesystem::create_directory(dir / "files.fig");
  };
  const std::string warning =
      "teklind: warning: line 4 of site sample file flows.txt is longer than 300 characters; "
      "what follows column 300 is not read\n";
  setup.args = ANSWERS;
  const ProgramRun told = testing::run_program(setup);
  EXPECT_EQ(told.status, 0);
  // Without --quiet the note about files.fig comes before the warning.
  EXPECT_EQ(told.err, "teklind: cannot open files.fig: Is a directory\n" + warning);
  setup.args = with(ANSWERS, {"--quiet"});
  const ProgramRun quiet = testing::run_program(setup);
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, warning);
  // --quiet changes only standard error. The volume file must be identical.
  EXPECT_EQ(quiet.files.at("volumes.txt"), told.files.at("volumes.txt"));
}

}  // namespace
}  // namespace teklind

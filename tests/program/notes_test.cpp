// What the built program tells on standard error beside its messages: why a
// file cannot be opened or read (every reason, each once), where a fatal
// fault of an input file lies and what was expected there, and warnings
// where a result could otherwise be silently wrong. The transcript and the
// volumes stay as they were; of the other kinds at most three lines are
// shown, then their total.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/one_day.h"
#include "support/run_program.h"
#include "support/transcript.h"

namespace teklind {
namespace {

using testing::one_day::FLOWS;
using testing::one_day::REPLIES;
using testing::one_day::REQUEST;
using testing::one_day::SETTINGS;

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::ProgramSetup;

// Starts from the three default files and lays the given ones over them, so a case names only the
// file it changes; the directory somedir is made in every run so any prompt can be answered with a
// name that exists but is no file.
ProgramRun run_with(std::map<std::string, std::string> files, const std::string& replies) {
  ProgramSetup setup;
  setup.files = {{"settings.fig", SETTINGS}, {"flows.txt", FLOWS}, {"dates.txt", REQUEST}};
  for (auto& [name, content] : files) setup.files[name] = content;
  setup.replies = replies;
  setup.prepare = [](const fs::path& dir) { fs::create_directory(dir / "somedir"); };
  return testing::run_program(setup);
}

// A fault that ends the dialogue keeps its message on the console as it
// was; standard error holds the value at fault and what was expected.
TEST(Notes, WhereAFaultLiesBesideTheDialoguesMessage) {
  // One fault per case: the file that carries it, the transcript's last line as the dialogue
  // always wrote it, and the whole of standard error.
  struct Case {
    std::map<std::string, std::string> files;
    std::string message;  // the transcript's last line
    std::string note;
  };
  // Each case puts its fault in a different place. Month-first settings make 03/01/2001 a valid
  // date, so the fault lands on item 3, '6:00'. The eleven-character identifier is one past the
  // ten a site allows. Two equal date/times count as "not later".
  const Case cases[] = {
      {{{"flows.txt", FLOWS + "B12 2001-03-02 00:00:00 1\n"}},
       " Error: illegal date at line 4 of site sample file flows.txt\n",
       "teklind: flows.txt: line 4, item 2 '2001-03-02': not a date in the dd/mm/yyyy order that "
       "settings.fig sets\n"},
      {{{"settings.fig", "date = mm/dd/yyyy\n"}, {"dates.txt", "B12 03/01/2001 6:00 x y\n"}},
       " Incorrect date or time on line 1 of file dates.txt.\n",
       "teklind: dates.txt: line 1, item 3 '6:00': not a time of day in the hh:mm:ss form, "
       "00:00:00 to 23:59:59\n"},
      {{{"flows.txt", "B1234567890 01/03/2001 00:00:00 1\n"}},
       "   flows.txt.\n",
       "teklind: flows.txt: line 1, item 1 'B1234567890': longer than the 10 characters of a site "
       "identifier\n"},
      {{{"dates.txt", "B12 01/03/2001 06:00:00 01/03/2001 06:00:00\n"}},
       " Second date/time precedes first date/time at line 1 of file dates.txt.\n",
       "teklind: dates.txt: line 1: the second date/time, 01/03/2001 06:00:00, is not later than "
       "the first, 01/03/2001 06:00:00\n"},
  };
  // The same REPLIES serve every case; the run ends on the fault's message, yet the program still
  // exits with status 0.
  for (const Case& c : cases) {
    const ProgramRun run = run_with(c.files, REPLIES);
    EXPECT_TRUE(run.out.ends_with(c.message)) << run.out;
    EXPECT_EQ(run.err, c.note);
    EXPECT_EQ(run.status, 0);
  }
}

// The replies put a bad name first and then the usual answers, so the prompt must ask again and
// the run still ends with the volume file written.
TEST(Notes, WhyAFileCannotBeOpenedAtEveryPrompt) {
  struct Case {
    std::string replies;
    std::string notice;
    std::string reason;
    // Windows words a directory opened for writing as access denied.
    std::string other_systems_reason = {};
  };
  // The first two cases fail at the site sample prompt, the third at the dates prompt, and the
  // last two at the volume prompt, which has its own wording.
  const Case cases[] = {
      {"missing.txt\n" + REPLIES, testing::cannot_open("missing.txt"),
       "teklind: cannot open missing.txt: No such file or directory\n"},
      {"somedir\n" + REPLIES, testing::cannot_open("somedir"),
       "teklind: cannot open somedir: Is a directory\n"},
      {"flows.txt\nd\nsomedir\ndates.txt\nvolumes.txt\n", testing::cannot_open("somedir"),
       "teklind: cannot open somedir: Is a directory\n"},
      {"flows.txt\nd\ndates.txt\nnodir/v.txt\nvolumes.txt\n",
       " Unable to open file nodir/v.txt - try again.\n",
       "teklind: cannot open nodir/v.txt: No such file or directory\n"},
      {"flows.txt\nd\ndates.txt\nsomedir\nvolumes.txt\n",
       " Unable to open file somedir - try again.\n",
       "teklind: cannot open somedir: Is a directory\n",
       "teklind: cannot open somedir: Permission denied\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = run_with({}, c.replies);
    EXPECT_NE(run.out.find(c.notice), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.ends_with(" - file volumes.txt written ok.\n")) << run.out;
    // Where standard error holds the Windows wording, the case passes on that; otherwise it must
    // hold the usual reason.
    if (run.err != c.other_systems_reason) {
      EXPECT_EQ(run.err, c.reason);
    }
  }
}

// Every reason a file could not be opened is told, each once: no total
// stands for the ones not shown.
TEST(Notes, EveryOpenFailureIsToldOnce) {
  // Five failures at the first prompt, with 'a' given twice, give four lines: the repeat of 'a' is
  // not told again, and four lines past three still bring no total.
  const ProgramRun run = run_with({}, "a\nb\na\nc\nd\n");
  EXPECT_EQ(run.err,
            "teklind: cannot open a: No such file or directory\n"
            "teklind: cannot open b: No such file or directory\n"
            "teklind: cannot open c: No such file or directory\n"
            "teklind: cannot open d: No such file or directory\n");
}

// files.fig is made a directory, so it exists but opening it fails.
TEST(Notes, DefaultsFileThatIsThereButCannotBeRead) {
  ProgramSetup setup;
  setup.files = {{"settings.fig", SETTINGS}};
  setup.replies = "e\n";
  setup.prepare = [](const fs::path& dir) { fs::create_directory(dir / "files.fig"); };
  // The defaults are skipped as before, with the prompt without a default.
  const ProgramRun run = testing::run_program(setup);
  // The transcript stops at the site prompt, just as it would with no files.fig.
  EXPECT_EQ(run.out, testing::BANNER + testing::SITE_PROMPT);
  EXPECT_EQ(run.err, "teklind: cannot open files.fig: Is a directory\n");
}

// Permissions are removed in prepare, and readability is checked there too, because a privileged
// user can still read the file; the test is skipped after the run when it can.
TEST(Notes, SettingsFileWithoutPermissionToRead) {
  // Unreadable for this user: the message still says "not found".
  ProgramSetup setup;
  setup.replies = "e\n";
  bool readable = true;
  setup.prepare = [&](const fs::path& dir) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the permissions change.
    std::ofstream(dir / "settings.fig") << SETTINGS;
    fs::permissions(dir / "settings.fig", fs::perms::none);
    readable = std::ifstream(dir / "settings.fig").good();
  };
  const ProgramRun run = testing::run_program(setup);
  if (readable) GTEST_SKIP() << "this user reads a file without permissions";
  EXPECT_EQ(run.out, testing::BANNER +
                         "\n A settings file (settings.fig) was not found in the current "
                         "directory.\n");
  EXPECT_EQ(run.err, "teklind: cannot open settings.fig: Permission denied\n");
}

TEST(Notes, DateLinesOfSettingsThatDisagree) {
  const ProgramRun run =
      run_with({{"settings.fig", "date = dd/mm/yyyy\nunits = x\ndate = mm/dd/yyyy\n"}}, REPLIES);
  EXPECT_TRUE(run.out.ends_with(" - file volumes.txt written ok.\n")) << run.out;
  EXPECT_EQ(run.err,
            "teklind: warning: settings.fig: line 1 says dates are day first, line 3 month first; "
            "the last, month first, counts\n");
  // The last still counts, as with it alone.
  const ProgramRun alone = run_with({{"settings.fig", "date = mm/dd/yyyy\n"}}, REPLIES);
  // The volumes must match those of a settings file holding only the last date line.
  EXPECT_EQ(run.files.at("volumes.txt"), alone.files.at("volumes.txt"));
}

// head is 23 characters, so 274 blanks put "20000" in columns 298 to 302, and a cut at column 300
// keeps "200".
TEST(Notes, LinesLongerThan300Characters) {
  const std::string head = "B12 01/03/2001 12:00:00";
  // A flow of 20000 from column 298 is read as 200: told, as the result
  // would otherwise be silently wrong.
  const std::string cut_flow = head + std::string(297 - head.size(), ' ') + "20000";
  // 23 + 3 + 400 = 426 characters, all blanks past column 300.
  const std::string blank_tail = head + " 20" + std::string(400, ' ');
  struct Case {
    const char* what;
    std::string flows;
    std::string dates;
    std::string err;
  };
  const Case cases[] = {
      {"an item past the cut of the site sample file",
       "B12 01/03/2001 00:00:00 10\n" + cut_flow + "\nB12 02/03/2001 00:00:00 10\n", REQUEST,
       "teklind: warning: line 2 of site sample file flows.txt is longer than 300 characters; "
       "what follows column 300 is not read\n"},
      {"an item past the cut of the dates file", FLOWS,
       "\n" + REQUEST.substr(0, REQUEST.size() - 1) + std::string(280, ' ') + "x\n",
       "teklind: warning: line 2 of dates file dates.txt is longer than 300 characters; what "
       "follows column 300 is not read\n"},
      {"only blanks past the cut",
       "B12 01/03/2001 00:00:00 10\n" + blank_tail + "\nB12 02/03/2001 00:00:00 10\n", REQUEST, ""},
      {"only tabs past the cut", FLOWS,
       REQUEST.substr(0, REQUEST.size() - 1) + std::string(300, '\t') + "\n", ""},
  };
  for (const Case& c : cases) {
    const ProgramRun run = run_with({{"flows.txt", c.flows}, {"dates.txt", c.dates}}, REPLIES);
    EXPECT_TRUE(run.out.ends_with(" - file volumes.txt written ok.\n")) << c.what;
    EXPECT_EQ(run.err, c.err) << c.what;
  }

  std::string many;
  // Each line is 26 + 280 + 1 = 307 characters, with the 'x' in column 307, so all five are cut.
  for (int i = 0; i < 5; ++i) many += "B12 01/03/2001 00:00:00 10" + std::string(280, ' ') + "x\n";
  const ProgramRun run = run_with({{"flows.txt", many}}, REPLIES);
  EXPECT_TRUE(
      run.err.ends_with("teklind: warning: line 3 of site sample file flows.txt is longer "
                        "than 300 characters; what follows column 300 is not read\n"
                        "teklind: warning: 5 lines in all are longer than 300 "
                        "characters; the first 3 are shown\n"))
      << run.err;
}

TEST(Notes, LineEndsOfCRAlone) {
  // Turns every line feed into a CR, leaving no line feed at all.
  auto cr_only = [](std::string text) {
    for (char& c : text) {
      if (c == '\n') c = '\r';
    }
    return text;
  };
  // Three requests joined by CRs read as one line; its item 5 runs across a CR, which is shown as
  // '?'.
  const std::string cr_dates = cr_only(REQUEST + REQUEST + REQUEST);
  ProgramRun run = run_with({{"dates.txt", cr_dates}}, REPLIES);
  // Read as one, the lines are one request with a bad time.
  EXPECT_EQ(run.err,
            "teklind: warning: dates file dates.txt has lines that end in CR alone; only a line "
            "feed ends a line, so they are read as one\n"
            "teklind: dates.txt: line 1, item 5 '18:00:00?B12': not a time of day in the "
            "hh:mm:ss form, 00:00:00 to 23:59:59\n");
  // In the site sample file the same line ends draw the warning alone.
  run = run_with({{"flows.txt", cr_only("A 01/03/2001 00:00:00 1\n" + FLOWS)}}, REPLIES);
  EXPECT_EQ(run.err,
            "teklind: warning: site sample file flows.txt has lines that end in CR alone; only a "
            "line feed ends a line, so they are read as one\n");
  // Past the first line, and through a pipe whose reads split the lines
  // anywhere.
  const std::string mixed = REQUEST + cr_only(REQUEST + REQUEST);
  run = run_with({{"dates.txt", mixed}}, REPLIES);
  EXPECT_EQ(run.err,
            "teklind: warning: dates file dates.txt has lines that end in CR alone; only a line "
            "feed ends a line, so they are read as one\n"
            "teklind: dates.txt: line 2, item 5 '18:00:00?B12': not a time of day in the "
            "hh:mm:ss form, 00:00:00 to 23:59:59\n");
  // The same text arrives on standard input through "-d -"; only the warning's start is checked,
  // since pipe reads may split the text at any byte.
  ProgramSetup piped;
  piped.files = {{"settings.fig", SETTINGS}, {"flows.txt", FLOWS}};
  piped.args = {"-u", "d", "-d", "-", "-o", "volumes.txt", "flows.txt"};
  piped.replies = mixed;
  piped.pipes = true;
  run = testing::run_program(piped);
  EXPECT_TRUE(
      run.err.starts_with("teklind: warning: dates file (standard input) has lines that "
                          "end in CR alone; only a line feed ends a line, so they are "
                          "read as one\n"))
      << run.err;
  // CR LF, and a last line that ends in CR alone, are line ends as ever.
  run = run_with({{"flows.txt",
                   "B12 01/03/2001 00:00:00 10\r\nB12 01/03/2001 12:00:00 20\r\n"
                   "B12 02/03/2001 00:00:00 10\r"}},
                 REPLIES);
  EXPECT_EQ(run.err, "");
}

// Each case is fatal: standard error holds the whole message and no volume file is reported
// written.
TEST(Notes, WhereAFatalFaultOfTheSiteSampleFileLies) {
  struct Case {
    const char* what;
    std::string flows;
    std::string err;
  };
  const Case cases[] = {
      {"too few items", "B12 01/03/2001 00:00:00 10\nB12 01/03/2001 12:00:00\n",
       "teklind: line 2 of site sample file flows.txt (site B12) holds 3 items; a sample needs "
       "a site, a date, a time and a flow\n"},
      {"separators only", "B12 01/03/2001 00:00:00 10\n,,\t,\n",
       "teklind: line 2 of site sample file flows.txt holds 0 items; a sample needs a site, a "
       "date, a time and a flow\n"},
      {"an identifier of 5000 characters", std::string(5000, 'x') + " 01/03/2001 00:00:00 1\n",
       "teklind: warning: line 1 of site sample file flows.txt is longer than 300 characters; "
       "what follows column 300 is not read\n"
       "teklind: line 1 of site sample file flows.txt holds 1 item; a sample needs a site, a "
       "date, a time and a flow; its first item, 300 characters long, is too long for a site "
       "identifier\n"},
      {"two samples at one time",
       "\nB12 01/03/2001 06:00:00 1\nB12 01/03/2001 06:00:00 2\nB12 02/03/2001 00:00:00 1\n",
       "teklind: site B12 in site sample file flows.txt, in its group from line 2: two samples "
       "around a requested date/time share one time or are out of time order\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = run_with({{"flows.txt", c.flows}}, REPLIES);
    EXPECT_EQ(run.err, c.err) << c.what;
    EXPECT_EQ(run.out.find("written ok"), std::string::npos) << c.what;
  }
}

}  // namespace
}  // namespace teklind

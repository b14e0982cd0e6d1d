// File names and bytes that systems treat differently, through the built
// program: names with accents, the exact line ends of the volume file and
// of the transcript, a Ctrl-Z byte among the piped replies.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "files/platform.h"
#include "support/run_program.h"
#include "support/transcript.h"

namespace teklind {
namespace {

using testing::ProgramRun;

const std::string SETTINGS = "date = dd/mm/yyyy\n";
const std::string THREE_SAMPLES =
    "B12 01/03/2001 00:00:00 10\n"
    "B12 01/03/2001 12:00:00 20\n"
    "B12 02/03/2001 00:00:00 10\n";
const std::string TWO_REQUESTS =
    "B12 01/03/2001 06:00:00 01/03/2001 18:00:00\n"
    "B12 01/03/2001 00:00:00 02/03/2001 00:00:00\n";
const std::string TWO_VOLUME_LINES =
    " B12       01/03/2001  06:00:00    01/03/2001  18:00:00      8.750000" + std::string(20, ' ') +
    "\r\n" + " B12       01/03/2001  00:00:00    02/03/2001  00:00:00      15.00000" +
    std::string(20, ' ') + "\r\n";

std::string transcript_to_the_end(const std::string& volume_name) {
  return testing::BANNER + testing::SITE_PROMPT + testing::UNIT_PROMPT + "\n" +
         testing::DATES_PROMPT + "\n" + testing::VOLUME_PROMPT + " - file " + volume_name +
         " written ok.\n";
}

TEST(Names, AccentedNamesOpenAndAreWrittenUnderTheSameName) {
  const ProgramRun run = testing::run_program(
      {{"settings.fig", SETTINGS}, {"débit.txt", THREE_SAMPLES}, {"dates été.txt", TWO_REQUESTS}},
      "débit.txt\nd\n'dates été.txt'\nrésultat.txt\n");
  EXPECT_EQ(run.out, transcript_to_the_end("résultat.txt"));
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(run.files.count("résultat.txt"), 1u);
  EXPECT_EQ(run.files.at("résultat.txt"), TWO_VOLUME_LINES);
}

TEST(Names, LineEndsAreExactlyAsWritten) {
  // Volume lines end in CR LF and transcript lines in LF alone, on every
  // system: nothing is added to a line end on the way out.
  const ProgramRun run = testing::run_program(
      {{"settings.fig", SETTINGS}, {"flows.txt", THREE_SAMPLES}, {"dates.txt", TWO_REQUESTS}},
      "flows.txt\nd\ndates.txt\nvolumes.txt\n");
  EXPECT_EQ(run.files.at("volumes.txt"), TWO_VOLUME_LINES);
  EXPECT_EQ(run.out, transcript_to_the_end("volumes.txt"));
  EXPECT_EQ(run.out.find('\r'), std::string::npos);
}

TEST(Names, CtrlZInThePipedRepliesIsOnlyAByte) {
  // Read as text on some systems, the byte would end the console input.
  const ProgramRun run = testing::run_program(
      {{"settings.fig", SETTINGS}, {"flows.txt", THREE_SAMPLES}, {"dates.txt", TWO_REQUESTS}},
      "\x1a\nflows.txt\nd\ndates.txt\nvolumes.txt\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find(testing::cannot_open("?")), std::string::npos) << run.out;
  EXPECT_EQ(run.files.at("volumes.txt"), TWO_VOLUME_LINES);
}

TEST(Names, ControlCharactersFromNamesAndDataReachNoTerminal) {
  // An escape sequence in a file name or a site identifier would clear the
  // screen or move the cursor: shown as '?' in every message and report, of
  // the dialogue and of the command line alike.
  const std::string escape = "\x1b[2J";
  const std::string short_dates = "B12 01/03/2001 06:00:00\n";
  const std::string split_site = escape + "B12 01/03/2001 00:00:00 10\nX 01/03/2001 00:00:00 1\n" +
                                 escape + "B12 01/03/2001 12:00:00 20\n" + escape +
                                 "B12 02/03/2001 00:00:00 10\n";
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    std::string replies;
    std::vector<std::string> args;
    std::string shown;  // on standard output or error
  };
  const Case cases[] = {
      {"a dates file's name, in the dialogue",
       {{"flows.txt", THREE_SAMPLES}, {"d" + escape + ".txt", short_dates}},
       "flows.txt\nd\nd" + escape + ".txt\nvolumes.txt\n",
       {},
       " Insufficient items on line 1 of file d?[2J.txt."},
      {"a dates file's name, on the command line",
       {{"flows.txt", THREE_SAMPLES}, {"d" + escape + ".txt", short_dates}},
       "",
       {"-u", "d", "-d", "d" + escape + ".txt", "-o", "volumes.txt", "flows.txt"},
       "teklind: d?[2J.txt: line 1 holds 3 items; a request is SITE"},
      {"a name that cannot be opened",
       {{"flows.txt", THREE_SAMPLES}, {"dates.txt", TWO_REQUESTS}},
       "flows.txt\nd\nno" + escape + "\ndates.txt\nvolumes.txt\n",
       {},
       "teklind: cannot open no?[2J: No such file or directory"},
      {"a site identifier in a warning",
       {{"flows.txt", split_site},
        {"dates.txt", escape + "B12 01/03/2001 06:00:00 01/03/2001 18:00:00\n"}},
       "flows.txt\nd\ndates.txt\nvolumes.txt\n",
       {},
       "teklind: warning: site ?[2JB12 is in 2 separate groups of flows.txt"},
  };
  for (const Case& c : cases) {
    const bool escape_in_name = c.files.count("d" + escape + ".txt") != 0 ||
                                c.replies.find("no" + escape) != std::string::npos;
    // Windows takes no control character in a file name.
    if (escape_in_name && platform::family() == platform::Family::windows) continue;
    testing::ProgramSetup setup;
    setup.files = c.files;
    setup.files["settings.fig"] = SETTINGS;
    setup.replies = c.replies;
    setup.args = c.args;
    const ProgramRun run = testing::run_program(setup);
    EXPECT_NE((run.out + run.err).find(c.shown), std::string::npos) << c.what << ":\n"
                                                                    << run.out << run.err;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << c.what;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << c.what;
  }
}

}  // namespace
}  // namespace teklind

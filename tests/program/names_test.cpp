// File names and bytes that systems treat differently, through the built
// program: names with accents, the exact line ends of the volume file and
// of the transcript, a Ctrl-Z byte among the piped replies.
#include <gtest/gtest.h>

#include <string>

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
  EXPECT_NE(run.out.find(testing::cannot_open("\x1a")), std::string::npos) << run.out;
  EXPECT_EQ(run.files.at("volumes.txt"), TWO_VOLUME_LINES);
}

}  // namespace
}  // namespace teklind

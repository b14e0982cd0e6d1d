// What differs on Windows, through the built program: names that are
// case-blind, device names, characters no Windows name may hold.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/run_program.h"
#include "support/transcript.h"

namespace teklind {
namespace {

using testing::ProgramRun;

const std::string DATES = "B12 01/03/2001 06:00:00 01/03/2001 18:00:00\n";
const std::string VOLUME_LINE =
    " B12       01/03/2001  06:00:00    01/03/2001  18:00:00      8.750000" + std::string(20, ' ') +
    "\r\n";

ProgramRun run_naming_volume_file(const std::string& replies) {
  return testing::run_program({{"settings.fig", "date = dd/mm/yyyy\n"},
                               {"flows.txt",
                                "B12 01/03/2001 00:00:00 10\n"
                                "B12 01/03/2001 12:00:00 20\n"
                                "B12 02/03/2001 00:00:00 10\n"},
                               {"dates.txt", DATES}},
                              "flows.txt\nd\ndates.txt\n" + replies);
}

std::string ending(const ProgramRun& run, std::size_t size) {
  return run.out.size() < size ? run.out : run.out.substr(run.out.size() - size);
}

TEST(Windows, AnotherCaseOfAnOpenFileIsRefused) {
  // Names are case-blind here: DATES.TXT is the dates file, which the volume
  // file must not replace.
  const std::string notice = " File DATES.TXT is already open  - try again.\n";
  const std::string end = testing::VOLUME_PROMPT + notice + testing::VOLUME_PROMPT +
                          " - file volumes.txt written ok.\n";
  const ProgramRun run = run_naming_volume_file("DATES.TXT\nvolumes.txt\n");
  EXPECT_EQ(ending(run, end.size()), end);
  EXPECT_EQ(run.files.at("dates.txt"), DATES);
  EXPECT_EQ(run.files.at("volumes.txt"), VOLUME_LINE);
}

TEST(Windows, TheNullDeviceTakesTheVolumeLines) {
  // As /dev/null elsewhere: the user asked for the lines to go nowhere, the
  // writes succeed, and no file of that name is left behind.
  for (const std::string name : {"nul", "NUL"}) {
    const std::string end = testing::VOLUME_PROMPT + " - file " + name + " written ok.\n";
    const ProgramRun run = run_naming_volume_file(name + "\n");
    EXPECT_EQ(ending(run, end.size()), end);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.files.size(), 3u) << name;
  }
}

TEST(Windows, ANameWithAQuestionMarkIsNoFileName) {
  // A question mark may stand in no Windows file name: the open fails as for
  // any name the system refuses, and the user is asked again.
  const std::string end = testing::VOLUME_PROMPT + " Unable to open file what?.txt - try again.\n" +
                          testing::VOLUME_PROMPT + " - file volumes.txt written ok.\n";
  const ProgramRun run = run_naming_volume_file("what?.txt\nvolumes.txt\n");
  EXPECT_EQ(ending(run, end.size()), end);
  EXPECT_EQ(run.files.size(), 4u);
  EXPECT_EQ(run.files.at("volumes.txt"), VOLUME_LINE);
}

TEST(Windows, AnExistingVolumeFileIsReplacedWholeOrNotAtAll) {
  // The new file is renamed over the old one, which the system refuses
  // unless told to replace it; a failed run removes the new file and
  // leaves the old one as it was.
  const std::string previous = "last run's volumes\r\n";
  const std::map<std::string, std::string> files = {
      {"settings.fig", "date = dd/mm/yyyy\n"},
      {"flows.txt",
       "B12 01/03/2001 00:00:00 10\nB12 01/03/2001 12:00:00 20\n"
       "B12 02/03/2001 00:00:00 10\n"},
      {"dates.txt", DATES},
      {"bad dates.txt", "B12 01/03/2001\n"},
      {"volumes.txt", previous}};
  ProgramRun run = testing::run_program(files, "flows.txt\nd\ndates.txt\nvolumes.txt\n");
  EXPECT_EQ(ending(run, 32), " - file volumes.txt written ok.\n");
  EXPECT_EQ(run.files.size(), files.size());
  EXPECT_EQ(run.files.at("volumes.txt"), VOLUME_LINE);

  run = testing::run_program(files, "flows.txt\nd\n'bad dates.txt'\nvolumes.txt\n");
  EXPECT_EQ(ending(run, 53), " Insufficient items on line 1 of file bad dates.txt.\n");
  EXPECT_EQ(run.files, files);
}

}  // namespace
}  // namespace teklind

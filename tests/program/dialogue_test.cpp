// The console dialogue through the built program: the four prompts, their
// escape back-steps, the notices of the dates and volume file prompts and
// the ends a dialogue can reach. One row per path; each row gives the
// replies and the whole console transcript after the banner.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/transcript.h"

namespace teklind {
namespace {

using testing::ProgramRun;
using testing::ProgramSetup;
using testing::run_program;

using testing::BANNER;
using testing::cannot_open;
const std::string& SITE = testing::SITE_PROMPT;
const std::string& UNIT = testing::UNIT_PROMPT;
const std::string& DATES = testing::DATES_PROMPT;
const std::string& VOLUME = testing::VOLUME_PROMPT;
const std::string DONE = " - file volumes.txt written ok.\n";

std::string site_with(const std::string& name) { return testing::site_prompt_with(name); }
std::string already_open(const std::string& name) {
  return " File " + name + " is already open  - try again.\n";
}
std::string unable(const std::string& name) {
  return " Unable to open file " + name + " - try again.\n";
}

std::string repeat(const std::string& text, int n) {
  std::string all;
  for (int i = 0; i < n; ++i) all += text;
  return all;
}

const std::string FLOWS = "B12 01/03/2001 00:00:00 10\nB12 03/03/2001 00:00:00 10\n";
const std::string DATES_FILE = "B12 01/03/2001 06:00:00 02/03/2001 18:00:00\n";

// What the run must leave as the volume file.
enum class Volume { None, Written };

struct Row {
  const char* path;
  std::string files_fig;  // empty: no files.fig
  std::string replies;
  std::string transcript;  // standard output after the banner
  Volume volume;
};

ProgramRun run_row(const Row& row) {
  ProgramSetup setup;
  setup.files = {{"settings.fig", "date = dd/mm/yyyy\n"},
                 {"flows.txt", FLOWS},
                 {"flows2.txt", FLOWS},
                 {"dates.txt", DATES_FILE},
                 {"bad dates.txt", "B12 01/03/2001\n"},
                 {"bad flows.txt", "B12 01/03/2001 00:00:00 ten\n"}};
  if (!row.files_fig.empty()) setup.files["files.fig"] = row.files_fig;
  setup.replies = row.replies;
  setup.prepare = [](const std::filesystem::path& dir) {
    std::filesystem::create_directory(dir / "somedir");
    testing::make_second_name(dir, "dates.txt", "link.txt");
  };
  return run_program(setup);
}

void check(const Row& row) {
  const ProgramRun run = run_row(row);
  EXPECT_EQ(run.out, BANNER + row.transcript) << row.path;
  EXPECT_EQ(run.status, 0) << row.path;
  // Standard error holds only the reasons why named files did not open,
  // each once, and where in a bad file its fault lies.
  std::istringstream err(run.err);
  std::set<std::string> reasons;
  for (std::string line; std::getline(err, line);) {
    EXPECT_TRUE(line.starts_with("teklind: cannot open ") || line.starts_with("teklind: bad "))
        << row.path << ": " << line;
    EXPECT_TRUE(reasons.insert(line).second) << row.path << ": told twice: " << line;
  }
  const auto volume = run.files.find("volumes.txt");
  switch (row.volume) {
    case Volume::None:
      EXPECT_EQ(volume, run.files.end()) << row.path;
      break;
    case Volume::Written:
      EXPECT_TRUE(volume != run.files.end() && volume->second.starts_with(" B12 ")) << row.path;
      break;
  }
  // The files the run reads are never touched.
  EXPECT_EQ(run.files.at("dates.txt"), DATES_FILE) << row.path;
  EXPECT_EQ(run.files.at("flows.txt"), FLOWS) << row.path;
}

const std::string TO_DATES = "flows.txt\ns\n";
const std::string AT_DATES = SITE + UNIT + "\n";

TEST(Dialogue, PathsThroughTheFourPrompts) {
  const Row rows[] = {
      {"a complete run", "", TO_DATES + "dates.txt\nvolumes.txt\n",
       AT_DATES + DATES + "\n" + VOLUME + DONE, Volume::Written},
      {"the default from files.fig taken with a blank reply", "site_sample = flows.txt\n",
       "\ns\ndates.txt\nvolumes.txt\n",
       site_with("flows.txt") + UNIT + "\n" + DATES + "\n" + VOLUME + DONE, Volume::Written},
      {"a reply without a name at the prompt with a default", "site_sample = flows.txt\n",
       "''\n , \n\ns\ndates.txt\nvolumes.txt\n",
       repeat(site_with("flows.txt"), 3) + UNIT + "\n" + DATES + "\n" + VOLUME + DONE,
       Volume::Written},
      {"blank replies and replies without a name at the prompt without a default", "",
       "\n   \n'flows.txt\n\"\"\nflows.txt\ns\ndates.txt\nvolumes.txt\n",
       repeat(SITE, 5) + UNIT + "\n" + DATES + "\n" + VOLUME + DONE, Volume::Written},
      {"blank replies and replies without a name at the dates and volume prompts", "",
       TO_DATES + "\n''\n,\ndates.txt\n   \n'v\nvolumes.txt'\nvolumes.txt\n",
       AT_DATES + repeat(DATES, 4) + "\n" + repeat(VOLUME, 4) + DONE, Volume::Written},
      {"escape at the dates prompt goes back to the time-unit prompt", "",
       TO_DATES + "  e\nh\ndates.txt\nvolumes.txt\n",
       AT_DATES + DATES + "\n" + UNIT + "\n" + DATES + "\n" + VOLUME + DONE, Volume::Written},
      // The site sample file stays open after that escape: named as the dates
      // file it is refused.
      {"the site sample file stays open after an escape from the dates prompt", "",
       TO_DATES + "~e\nd\nflows.txt\ne\ne\ne\n",
       AT_DATES + DATES + "\n" + UNIT + "\n" + DATES + already_open("flows.txt") + DATES + "\n" +
           UNIT + "\n" + SITE,
       Volume::None},
      // The dates file is closed by that escape: naming it again is no fault.
      {"escape at the volume prompt closes the dates file and asks for it again", "",
       TO_DATES + "dates.txt\ne\ndates.txt\nvolumes.txt\n",
       AT_DATES + DATES + "\n" + VOLUME + "\n" + DATES + "\n" + VOLUME + DONE, Volume::Written},
      // The site sample file is closed by an escape from the time-unit prompt:
      // named as the dates file after another site sample file was chosen, it
      // opens. Then every prompt is escaped back to the first.
      {"escape from the time-unit prompt closes the site sample file; back-steps to the start",
       "site_sample = flows.txt\n", "\ne\nflows2.txt\nm\nflows.txt\ne\ne\ne\ne\n",
       site_with("flows.txt") + UNIT + "\n" + SITE + UNIT + "\n" + DATES + "\n" + VOLUME + "\n" +
           DATES + "\n" + UNIT + "\n" + SITE,
       Volume::None},
      {"the volume prompt asks again for a file this run has open", "",
       TO_DATES + "dates.txt\ndates.txt\n./dates.txt\nlink.txt\nflows.txt\nvolumes.txt\n",
       AT_DATES + DATES + "\n" + VOLUME + already_open("dates.txt") + VOLUME +
           already_open("./dates.txt") + VOLUME + already_open("link.txt") + VOLUME +
           already_open("flows.txt") + VOLUME + DONE,
       Volume::Written},
  };
  for (const Row& row : rows) check(row);
}

TEST(Dialogue, NoticesOfTheDatesAndVolumePrompts) {
  const Row rows[] = {
      {"a dates file that does not exist", "", TO_DATES + "missing.txt\ndates.txt\nvolumes.txt\n",
       AT_DATES + DATES + cannot_open("missing.txt") + DATES + "\n" + VOLUME + DONE,
       Volume::Written},
      {"a directory named as the dates file", "", TO_DATES + "somedir\ndates.txt\nvolumes.txt\n",
       AT_DATES + DATES + cannot_open("somedir") + DATES + "\n" + VOLUME + DONE, Volume::Written},
      {"quotes around blanks at the dates prompt", "", TO_DATES + "'   '\ndates.txt\nvolumes.txt\n",
       AT_DATES + DATES + cannot_open("") + DATES + "\n" + VOLUME + DONE, Volume::Written},
      {"the site sample file named at the dates prompt", "",
       TO_DATES + "flows.txt\n./flows.txt\ndates.txt\nvolumes.txt\n",
       AT_DATES + DATES + already_open("flows.txt") + DATES + already_open("./flows.txt") + DATES +
           "\n" + VOLUME + DONE,
       Volume::Written},
      {"a volume file that cannot be created", "",
       TO_DATES + "dates.txt\nsomedir\nnodir/v.txt\nvolumes.txt\n",
       AT_DATES + DATES + "\n" + VOLUME + unable("somedir") + VOLUME + unable("nodir/v.txt") +
           VOLUME + DONE,
       Volume::Written},
      {"quotes around blanks at the volume prompt", "",
       TO_DATES + "dates.txt\n\"  \"\nvolumes.txt\n",
       AT_DATES + DATES + "\n" + VOLUME + unable("") + VOLUME + DONE, Volume::Written},
  };
  for (const Row& row : rows) check(row);
}

TEST(Dialogue, TheVolumeFileIsReplacedWithoutAQuestion) {
  ProgramSetup setup;
  setup.files = {{"settings.fig", "date = dd/mm/yyyy\n"},
                 {"flows.txt", FLOWS},
                 {"dates.txt", DATES_FILE},
                 {"volumes.txt", "last run's volumes, much longer than this run's lines\n"}};
  setup.replies = TO_DATES + "dates.txt\nvolumes.txt\n";
  ProgramRun run = run_program(setup);
  EXPECT_EQ(run.out, BANNER + AT_DATES + DATES + "\n" + VOLUME + DONE);
  EXPECT_TRUE(run.files["volumes.txt"].starts_with(" B12 "));
  EXPECT_EQ(run.files["volumes.txt"].find("last run"), std::string::npos);
}

TEST(Dialogue, AGivenUpDialogueEndsTheRunWithoutAWord) {
  const std::string seven_missing = "m1\nm2\nm3\nm4\nm5\nm6\nm7\n";
  const std::string seven_unwritable =
      "nodir/1\nnodir/2\nnodir/3\nnodir/4\nnodir/5\nnodir/6\nnodir/7\n";
  std::string dates_notices;
  std::string volume_notices;
  for (int i = 1; i <= 6; ++i) {
    dates_notices += DATES + cannot_open("m" + std::to_string(i));
    volume_notices += VOLUME + unable("nodir/" + std::to_string(i));
  }
  const Row rows[] = {
      {"six notices at the dates prompt, the seventh failure ends the run", "",
       TO_DATES + seven_missing + "dates.txt\nvolumes.txt\n", AT_DATES + dates_notices + DATES,
       Volume::None},
      {"six notices at the volume prompt, the seventh failure ends the run", "",
       TO_DATES + "dates.txt\n" + seven_unwritable + "volumes.txt\n",
       AT_DATES + DATES + "\n" + volume_notices + VOLUME, Volume::None},
      // Already-open notices count, so an open failure after six of them ends
      // the dialogue at once; but they alone never end it.
      {"an open failure after six already-open notices", "",
       TO_DATES + repeat("flows.txt\n", 6) + "missing.txt\ndates.txt\n",
       AT_DATES + repeat(DATES + already_open("flows.txt"), 6) + DATES, Volume::None},
      {"already-open notices alone never end the dialogue", "",
       TO_DATES + repeat("flows.txt\n", 9) + "dates.txt\nvolumes.txt\n",
       AT_DATES + repeat(DATES + already_open("flows.txt"), 9) + DATES + "\n" + VOLUME + DONE,
       Volume::Written},
      // Each prompt counts its notices afresh: four failures at the site
      // sample prompt and six at the dates prompt still leave a full run.
      {"each prompt counts afresh", "",
       "a\nb\nc\nd\nflows.txt\ns\n" + seven_missing.substr(0, 18) + "dates.txt\n" +
           seven_unwritable.substr(0, 48) + "volumes.txt\n",
       SITE + cannot_open("a") + SITE + cannot_open("b") + SITE + cannot_open("c") + SITE +
           cannot_open("d") + SITE + UNIT + "\n" + dates_notices + DATES + "\n" + volume_notices +
           VOLUME + DONE,
       Volume::Written},
  };
  for (const Row& row : rows) check(row);
}

TEST(Dialogue, ProcessingEndsAfterTheVolumePrompt) {
  const Row rows[] = {
      {"a fatal message of the dates file: the error end", "",
       TO_DATES + "'bad dates.txt'\nvolumes.txt\n",
       AT_DATES + DATES + "\n" + VOLUME +
           "\n Insufficient items on line 1 of file bad dates.txt.\n",
       Volume::None},
      {"the site sample line reader's own message: the plain end", "",
       "'bad flows.txt'\ns\ndates.txt\nvolumes.txt\n",
       AT_DATES + DATES + "\n" + VOLUME +
           "\n Error: cannot read sample value at line 1 of site sample file bad flows.txt\n",
       Volume::None},
  };
  for (const Row& row : rows) check(row);
}

}  // namespace
}  // namespace teklind

/*
 * Drives OPEN_OUTPUT_FILE through a fake console in a temporary directory. The lines written to a
 * slot go to a separate file in the same directory, and the named file appears only when
 * finish_output_slot runs. A run that ends through CLOSE_ALL_FILES before that leaves any earlier
 * file as it was and removes the separate one. Other tests cover which name a reply yields, the
 * escape reply, the notice for a file that cannot be written, the limit on failed opens, and
 * refusing a name that is already open for reading.
 */
#include "files/openout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "dialog_fixture.h"
#include "files/writmess.h"

namespace teklind::testing {
namespace {

constexpr std::string_view PROMPT = " Enter name for output volume file: ";

class OpenOutputFile : public InTempDir {
 protected:
  // Like the input dialogue's helper, but with no kind argument.
  static Outcome ask(std::string_view replies) {
    FakeConsole console_io(replies);
    Outcome outcome;
    FileName name;
    outcome.status = OPEN_OUTPUT_FILE(PROMPT, name, outcome.slot);
    outcome.name = name.trimmed();
    outcome.out = console_io.out();
    return outcome;
  }
};

// The names in the directory, the temporary file beside the volume file
// among them while it is written.
std::set<std::string> names_in(const std::filesystem::path& dir) {
  // Each entry's file name only, so the set compares equal across temporary directories.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST_F(OpenOutputFile, ANewFileAppearsOnlyOnceComplete) {
  const Outcome outcome = ask("volumes.txt\n");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.name, "volumes.txt");
  EXPECT_EQ(outcome.slot, FIRST_SLOT);
  EXPECT_EQ(outcome.out, prompts(PROMPT, 1));
  // Nothing under the asked-for name yet; the one entry is the file being written.
  EXPECT_FALSE(std::filesystem::exists("volumes.txt"));
  // The lines go to a new file in the same directory.
  ASSERT_EQ(names_in(dir_).size(), 1u);
  slot_write_line(outcome.slot, "B12");
  finish_output_slot(outcome.slot);
  EXPECT_EQ(names_in(dir_), std::set<std::string>{"volumes.txt"});
  // Each written line ends in CR LF.
  EXPECT_EQ(read_file("volumes.txt"), "B12\r\n");
}

TEST_F(OpenOutputFile, AnExistingFileIsReplacedWholeOrNotAtAll) {
  write_file("volumes.txt", "last run's volumes\n");
  Outcome outcome = ask("volumes.txt\n");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, prompts(PROMPT, 1));
  slot_write_line(outcome.slot, "B12");
  // While the slot is written, the old contents stay readable under the name.
  EXPECT_EQ(read_file("volumes.txt"), "last run's volumes\n");
  // Any end of the run before the file is complete leaves the old one.
  CLOSE_ALL_FILES();
  // The separate file is gone and the old file is untouched.
  EXPECT_EQ(names_in(dir_), std::set<std::string>{"volumes.txt"});
  EXPECT_EQ(read_file("volumes.txt"), "last run's volumes\n");

  outcome = ask("volumes.txt\n");
  slot_write_line(outcome.slot, "B12");
  finish_output_slot(outcome.slot);
  EXPECT_EQ(names_in(dir_), std::set<std::string>{"volumes.txt"});
  EXPECT_EQ(read_file("volumes.txt"), "B12\r\n");
}

TEST_F(OpenOutputFile, TakesTheFirstNameOfTheReply) {
  // The empty reply and the empty quotes are asked again silently; the third reply opens the
  // quoted name with its inner blank.
  const Outcome outcome = ask("\n  ''\n 'my volumes.txt' other.txt\n");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.name, "my volumes.txt");
  EXPECT_EQ(outcome.out, prompts(PROMPT, 3));
  EXPECT_EQ(message_count, 0);
  finish_output_slot(outcome.slot);
  EXPECT_EQ(names_in(dir_), std::set<std::string>{"my volumes.txt"});
}

TEST_F(OpenOutputFile, EscapeCreatesNothing) {
  const Outcome outcome = ask("  e\n");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(escape_flag, 1);
  EXPECT_FALSE(slot_in_use(FIRST_SLOT));
  // Escaping creates no file at all, not even the separate one.
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(OpenOutputFile, NoticeOfAFileThatCannotBeWritten) {
  std::filesystem::create_directory("somedir");
  const struct {
    std::string reply;
    std::string notice;
  } rows[] = {
      {"somedir", " Unable to open file somedir - try again."},
      {"nodir/v.txt", " Unable to open file nodir/v.txt - try again."},
      {"'  '", " Unable to open file  - try again."},
      {std::string("v.txt\0x", 7),
       " Unable to open file v.txt?x - try again."},  // the NUL shown as '?'
  };
  for (const auto& row : rows) {
    reset_shared_state();
    const Outcome outcome = ask(row.reply + "\ne\n");
    EXPECT_EQ(outcome.out, prompts(PROMPT, 1) + row.notice + "\n" + prompts(PROMPT, 1))
        << row.reply;
  }
  // The name with a NUL created nothing under its first part.
  EXPECT_FALSE(std::filesystem::exists("v.txt"));
}

TEST_F(OpenOutputFile, GivesUpSilentlyOnTheSeventhFailedOpen) {
  std::string replies;
  // Each reply fails because nodir does not exist; the seventh failure gives up silently.
  for (int i = 1; i <= 7; ++i) replies += "nodir/v" + std::to_string(i) + ".txt\n";
  const Outcome outcome = ask(replies + "volumes.txt\n");
  std::string expected;
  for (int i = 1; i <= 6; ++i) {
    expected += prompts(PROMPT, 1) + " Unable to open file nodir/v" + std::to_string(i) +
                ".txt - try again.\n";
  }
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, expected + prompts(PROMPT, 1));
  EXPECT_FALSE(slot_in_use(FIRST_SLOT));
  // The reply after the seventh failure is never read, so no file is made.
  EXPECT_FALSE(std::filesystem::exists("volumes.txt"));
}

// The volume file must never replace a file the run is reading.
TEST_F(OpenOutputFile, AFileAlreadyOpenIsNeverReplaced) {
  const std::string dates = "B12 01/03/2001 06:00:00 02/03/2001 18:00:00\n";
  write_file("dates.txt", dates);
  make_second_name(".", "dates.txt", "link.txt");
  // Held open for reading, then asked for under three spellings.
  ASSERT_TRUE(open_input_slot(FIRST_SLOT, "dates.txt", "dates file dates.txt"));
  const Outcome outcome = ask("dates.txt\n./dates.txt\nlink.txt\nvolumes.txt\n");
  EXPECT_EQ(outcome.out, prompts(PROMPT, 1) + " File dates.txt is already open  - try again.\n" +
                             prompts(PROMPT, 1) +
                             " File ./dates.txt is already open  - try again.\n" +
                             prompts(PROMPT, 1) + " File link.txt is already open  - try again.\n" +
                             prompts(PROMPT, 1));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.slot, FIRST_SLOT + 1);
  // The refused names left the file being read unchanged, and the three refusals were counted.
  EXPECT_EQ(read_file("dates.txt"), dates);
  EXPECT_EQ(message_count, 3);
}

}  // namespace
}  // namespace teklind::testing

/*
 * Drives OPEN_INPUT_FILE through a fake console that supplies the replies and records what is
 * written, in a temporary directory that holds dates.txt. The ask helper returns the status, the
 * slot, the trimmed name and the console output, which are compared with prompts and notices. The
 * tests cover which name a reply yields, silent re-asking, the escape reply, the limit on failed
 * opens, refusing a file already open under any spelling, the kind argument, and the end of
 * console input. The binary check and the choice of notice are tested through their helpers.
 * Shared state such as message_count and escape_flag is reset with reset_shared_state between rows
 * of a loop.
 */
#include "files/openin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dialog_fixture.h"
#include "files/writmess.h"
#include "text/runend.h"

namespace teklind::testing {
namespace {

// The prompt ends in one blank, which is what the output shows after any trimming.
constexpr std::string_view PROMPT = " Enter name of dates file: ";

class OpenInputFile : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    // A one-line file, read back from the opened slot in OpensTheNamedFile.
    write_file("dates.txt", "B12 01/03/2001 06:00:00 02/03/2001 18:00:00\n");
  }

  // kind defaults to no kind at all. The fake console lives only inside this call, so each ask
  // starts from its own replies.
  static Outcome ask(std::string_view replies, std::optional<std::string_view> kind = std::nullopt,
                     std::string_view prompt = PROMPT) {
    FakeConsole console_io(replies);
    Outcome outcome;
    FileName name;
    outcome.status = OPEN_INPUT_FILE(prompt, name, outcome.slot, kind);
    outcome.name = name.trimmed();
    outcome.out = console_io.out();
    return outcome;
  }
};

TEST_F(OpenInputFile, OpensTheNamedFile) {
  const Outcome outcome = ask("dates.txt\n");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.name, "dates.txt");
  EXPECT_EQ(outcome.slot, FIRST_SLOT);
  // One prompt and no notice: the first reply opened the file.
  EXPECT_EQ(outcome.out, prompts(PROMPT, 1));
  EXPECT_EQ(escape_flag, 0);
  std::string_view line;
  // Reading the slot shows the file is open and positioned at its start.
  ASSERT_TRUE(slot_reader(outcome.slot).next(line, 300));
  EXPECT_EQ(line, "B12 01/03/2001 06:00:00 02/03/2001 18:00:00");
}

TEST_F(OpenInputFile, WritesThePromptWithOneBlankAfterIt) {
  // Trailing blanks are cut to a single blank, and a prompt with none gets one.
  const Outcome outcome = ask("dates.txt\n", std::nullopt, " Name of file:     ");
  EXPECT_EQ(outcome.out, " Name of file: \n");
  // Reset, or the first call's open file would be refused as already open.
  reset_shared_state();
  EXPECT_EQ(ask("dates.txt\n", std::nullopt, " Name:").out, " Name: \n");
}

TEST_F(OpenInputFile, TakesTheFirstNameOfTheReply) {
  // Created so that the quoted names containing blanks have a file to open.
  write_file("my dates.txt", "");
  const struct {
    std::string reply;
    std::string opened;
  } rows[] = {
      {"  , dates.txt other.txt", "dates.txt"},
      {"dates.txt,other.txt", "dates.txt"},
      {"\tdates.txt\tother.txt", "dates.txt"},
      {"'my dates.txt'", "my dates.txt"},
      {"\"  my dates.txt\" x", "my dates.txt"},
      {"./dates.txt", "./dates.txt"},
      // A long reply whose name fits: only the name's length counts.
      {"dates.txt " + std::string(150, 'x'), "dates.txt"},
  };
  for (const auto& row : rows) {
    // Reset, so the previous row's open dates.txt is not refused as already open.
    reset_shared_state();
    const Outcome outcome = ask(row.reply + "\n");
    // A nonzero status shows up as "failed", so the row names the cause.
    EXPECT_EQ(outcome.status == 0 ? outcome.name : "failed", row.opened) << row.reply;
  }
}

TEST_F(OpenInputFile, AsksAgainSilentlyWhenTheReplyNamesNoFile) {
  // Eight replies: an empty line, blanks, two empty quotes, an unclosed quote, a stray closing
  // quote and separators only. The first seven name no file and are asked again without a notice
  // or a count; the eighth opens.
  const Outcome outcome = ask("\n     \n''\n\"\"\n'dates.txt\ndates.txt'\n , ,\ndates.txt\n");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.name, "dates.txt");
  EXPECT_EQ(outcome.out, prompts(PROMPT, 8));
  EXPECT_EQ(message_count, 0);
}

TEST_F(OpenInputFile, EscapeReplyOpensNothing) {
  // e or E alone as the first word, or ~e with anything after it. Each ends the dialogue with
  // status 0 and escape_flag 1, leaving nothing open.
  for (const std::string_view reply : {"e", "E", "  e", "e dates.txt", "~e", "~edates.txt"}) {
    reset_shared_state();
    const Outcome outcome = ask(std::string(reply) + "\n");
    EXPECT_TRUE(outcome.status == 0 && escape_flag == 1 && !slot_in_use(FIRST_SLOT) &&
                outcome.out == prompts(PROMPT, 1))
        << "[" << reply << "] status " << outcome.status << " flag " << escape_flag;
  }
}

TEST_F(OpenInputFile, RepliesLikeTheEscapeAreNames) {
  for (const std::string_view reply : {"Ex", "ee", "e.dat", " ~x", "E~"}) {
    reset_shared_state();
    // The trailing "e" ends the dialogue after the single failure notice.
    const Outcome outcome = ask(std::string(reply) + "\ne\n");
    // The notice shows the name without the reply's leading blanks.
    const std::string name(trim_leading(reply));
    EXPECT_EQ(outcome.out, prompts(PROMPT, 1) + " Cannot open file " + name + "  - try again.\n" +
                               prompts(PROMPT, 1))
        << reply;
  }
}

TEST_F(OpenInputFile, NoticesOfFilesThatDoNotOpen) {
  std::filesystem::create_directory("somedir");
  // bin.dat exists, so a name stopping at the NUL would open it.
  write_file("bin.dat", std::string("ab\0cd", 5));
  const struct {
    std::string reply;
    std::string notice;
  } rows[] = {
      {"nosuch.txt", " Cannot open file nosuch.txt  - try again."},
      {"somedir", " Cannot open file somedir  - try again."},
      {"nodir/dates.txt", " Cannot open file nodir/dates.txt  - try again."},
      {"'   '", " Cannot open file   - try again."},
      // A NUL byte inside the name must not let the open, or the look at the
      // file, stop at the NUL and reach bin.dat; the notice shows it as '?'.
      {std::string("bin.dat\0x", 9), " Cannot open file bin.dat?x  - try again."},
  };
  for (const auto& row : rows) {
    reset_shared_state();
    // The trailing "e" ends the dialogue right after the one notice under test.
    const Outcome outcome = ask(row.reply + "\ne\n");
    EXPECT_EQ(outcome.out, prompts(PROMPT, 1) + row.notice + "\n" + prompts(PROMPT, 1))
        << row.reply;
  }
}

TEST_F(OpenInputFile, GivesUpSilentlyOnTheSeventhFailedOpen) {
  std::string replies;
  for (int i = 1; i <= 7; ++i) replies += "missing" + std::to_string(i) + ".txt\n";
  // The seventh failure ends the dialogue, so this reply is left unread.
  replies += "dates.txt\n";  // never asked for
  const Outcome outcome = ask(replies);
  std::string expected;
  for (int i = 1; i <= 6; ++i) {
    expected += prompts(PROMPT, 1) + " Cannot open file missing" + std::to_string(i) +
                ".txt  - try again.\n";
  }
  expected += prompts(PROMPT, 1);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, expected);
  // Six notices counted; the seventh failure gives up silently with status 1.
  EXPECT_EQ(message_count, 6);
  EXPECT_EQ(escape_flag, 0);
  EXPECT_FALSE(slot_in_use(FIRST_SLOT));
}

TEST_F(OpenInputFile, CountStartsAfreshWithEachDialogue) {
  // The shared count starts high, yet six failures still leave room for the open, so the limit
  // counts from this dialogue's start.
  message_count = 40;
  std::string replies;
  for (int i = 0; i < 6; ++i) replies += "missing.txt\n";
  const Outcome outcome = ask(replies + "dates.txt\n");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.name, "dates.txt");
}

TEST_F(OpenInputFile, AFileAlreadyOpenUnderAnySpellingIsRefused) {
  // link.txt is a second name for dates.txt, which FIRST_SLOT then holds open.
  make_second_name(".", "dates.txt", "link.txt");
  ASSERT_TRUE(open_input_slot(FIRST_SLOT, "dates.txt", "dates file dates.txt"));
  write_file("other.txt", "");
  const Outcome outcome =
      ask("dates.txt\n./dates.txt\nlink.txt\n'" + dir_.string() + "/dates.txt'\nother.txt\n");
  // A long temporary directory wraps the last notice: compared joined again.
  std::string out = outcome.out;
  // Removes each newline plus three-blank indent, rejoining notices that wrapped.
  for (std::size_t at; (at = out.find("\n   ")) != std::string::npos;) out.erase(at, 4);
  EXPECT_EQ(out, prompts(PROMPT, 1) + " File dates.txt is already open  - try again.\n" +
                     prompts(PROMPT, 1) + " File ./dates.txt is already open  - try again.\n" +
                     prompts(PROMPT, 1) + " File link.txt is already open  - try again.\n" +
                     prompts(PROMPT, 1) + " File " + dir_.string() +
                     "/dates.txt is already open  - try again.\n" + prompts(PROMPT, 1));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.name, "other.txt");
  // other.txt takes the next free slot, since FIRST_SLOT is still held.
  EXPECT_EQ(outcome.slot, FIRST_SLOT + 1);
  EXPECT_EQ(message_count, 4);
}

TEST_F(OpenInputFile, AlreadyOpenNoticesAreCountedButNeverEndTheDialogue) {
  ASSERT_TRUE(open_input_slot(FIRST_SLOT, "dates.txt", "dates file dates.txt"));
  write_file("other.txt", "");
  std::string refused;
  for (int i = 0; i < 10; ++i) refused += "dates.txt\n";
  const Outcome opened = ask(refused + "other.txt\n");
  EXPECT_EQ(opened.status, 0);
  // All ten refusals are counted, yet the dialogue went on to open other.txt.
  EXPECT_EQ(message_count, 10);

  // Past the limit, the first failed open gives up without its notice.
  close_slot(opened.slot);
  const Outcome gave_up = ask(refused + "missing.txt\nother.txt\n");
  EXPECT_EQ(gave_up.status, 1);
  EXPECT_EQ(gave_up.out.find("Cannot open"), std::string::npos);
}

TEST_F(OpenInputFile, EitherKindOpensTheFileForReading) {
  // Trailing blanks after the kind are accepted; both kinds open for reading.
  for (const std::string_view kind : {"formatted", "unformatted", "unformatted   "}) {
    reset_shared_state();
    const Outcome outcome = ask("dates.txt\n", kind);
    EXPECT_TRUE(outcome.status == 0 && slot_in_use(outcome.slot)) << kind;
  }
}

TEST_F(OpenInputFile, AnyOtherKindIsACallError) {
  // The kind is matched case for case, and an empty kind is rejected too.
  for (const std::string_view kind : {"binary", "FORMATTED", ""}) {
    reset_shared_state();
    try {
      (void)ask("dates.txt\n", kind);
      ADD_FAILURE() << "kind [" << kind << "] accepted";
    } catch (const RunEnd& end) {
      EXPECT_EQ(end.console_notice,
                "\n *** PROGRAMMING ERROR CALLING SUBROUTINE OPEN_INPUT_FILE ***\n")
          << kind;
    }
  }
}

TEST_F(OpenInputFile, TheEndOfConsoleInputEndsTheRun) {
  try {
    (void)ask("nosuch.txt\n");
    ADD_FAILURE() << "returned without a reply";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.exit_status, EXIT_INPUT_FAILED);
  }
}

TEST_F(OpenInputFile, LooksAtTheFirstBlockToTellBinaryFromText) {
  std::filesystem::create_directory("somedir");
  write_file("text.txt", "B12 01/03/2001\n");
  write_file("empty.txt", "");
  write_file("bin.dat", std::string("\x01\x02\0\x03", 4));
  // The only NUL lies at byte 5000, beyond the first block, so the answer is no.
  write_file("late.dat", std::string(5000, 'x') + std::string(1, '\0'));
  const struct {
    std::string name;
    BinaryAnswer answer;
  } rows[] = {
      {"text.txt", BinaryAnswer::no},
      {"empty.txt", BinaryAnswer::no},
      {"bin.dat", BinaryAnswer::yes},
      {"late.dat", BinaryAnswer::no},  // only the first block is looked at
      {"missing.dat", BinaryAnswer::unknown},
      {"somedir", BinaryAnswer::unknown},
      {"", BinaryAnswer::unknown},
      {std::string("bin.dat\0", 8), BinaryAnswer::unknown},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(inquire_binary_file(row.name), row.answer) << row.name;
  }
}

TEST_F(OpenInputFile, NoticeFollowsTheKindAskedForAndTheFileFound) {
  const struct {
    bool binary_wanted;
    BinaryAnswer answer;
    std::string_view notice;
  } rows[] = {
      {false, BinaryAnswer::yes, " File a.dat is an unformatted file  - try again."},
      {false, BinaryAnswer::no, " Cannot open file a.dat  - try again."},
      {false, BinaryAnswer::unknown, " Cannot open file a.dat  - try again."},
      {true, BinaryAnswer::no, " File a.dat is a formatted file  - try again."},
      {true, BinaryAnswer::yes, " Cannot open file a.dat  - try again."},
      {true, BinaryAnswer::unknown, " Cannot open file a.dat  - try again."},
  };
  for (const auto& row : rows) {
    // The name's padding is trimmed. A file of the other kind gets a notice naming its kind; every
    // other mix gets "Cannot open".
    compose_open_failure("a.dat   ", row.binary_wanted, row.answer);
    EXPECT_EQ(message_buffer.trimmed(), row.notice);
  }
}

}  // namespace
}  // namespace teklind::testing

#include "files/writmess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "files/console.h"
#include "support/shared_state.h"
#include "text/runend.h"

namespace teklind {
namespace {

class WriteMessageTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::reset_shared_state(); }
};

// Prints `text` with the given options and returns what reached the console.
std::string printed(const std::string& text, const MessageOptions& options = {}) {
  testing::FakeConsole console;
  message_buffer = text;
  WRITE_MESSAGE(options);
  return console.out();
}

TEST_F(WriteMessageTest, BannerWrapsAsTheProgramShowsIt) {
  const std::string banner =
      " Program TEKLIND calculates the flow volume at different sites between arbitrary times "
      "based on the information supplied in a site sample file.";
  EXPECT_EQ(printed(banner, {.blank_before = true, .blank_after = true}),
            "\n"
            " Program TEKLIND calculates the flow volume at different sites between \n"
            "   arbitrary times based on the information supplied in a site sample file.\n"
            "\n");
}

TEST_F(WriteMessageTest, WrappingTable) {
  const std::string w78(78, 'a');
  const std::string w79(79, 'b');
  const std::string w200(200, 'c');
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      // Exactly 78 characters fit one line.
      {std::string(77, 'x') + "y", std::string(77, 'x') + "y\n"},
      // One word of 79 is cut after 78; the rest is indented by 2.
      {w79, std::string(78, 'b') + "\n  b\n"},
      // A word ending exactly at 78 with a blank at 79 still moves on.
      {"ab " + std::string(75, 'd') + " tail", "ab \n  " + std::string(75, 'd') + " \n  tail\n"},
      // Blanks at 78 and 79: the first line ends with the one at 78, the
      // second keeps the one at 79 after its indentation.
      {std::string(77, 'e') + "  f", std::string(77, 'e') + " \n   f\n"},
      // 200 characters without a blank: 78, then 2 + 76 per line.
      {w200, w200.substr(0, 78) + "\n  " + w200.substr(78, 76) + "\n  " + w200.substr(154) + "\n"},
      // Continuation lines go two blanks deeper than the message's own lead.
      {"   " + std::string(74, 'g') + " h", "   " + std::string(74, 'g') + " \n     h\n"},
      // An all-blank message is one empty line.
      {"", "\n"},
  };
  for (const Case& c : cases) {
    testing::reset_shared_state();
    EXPECT_EQ(printed(c.text), c.expected) << c.text;
  }
}

TEST_F(WriteMessageTest, ErrorPrefixStaysInTheBuffer) {
  EXPECT_EQ(printed("illegal date at line 3 of site sample file f.txt",
                    {.error = true, .blank_before = true}),
            "\n Error: illegal date at line 3 of site sample file f.txt\n");
  EXPECT_EQ(message_buffer.trimmed(), " Error: illegal date at line 3 of site sample file f.txt");
}

TEST_F(WriteMessageTest, IncrementCountsEachCall) {
  message_count = 3;
  printed(" Cannot open file x  - try again.", {.increment = 1});
  printed(std::string(300, 'z'), {.increment = 1});
  EXPECT_EQ(message_count, 5);
  printed("no count");
  EXPECT_EQ(message_count, 5);
}

TEST_F(WriteMessageTest, ComposeReplacesTheWholeBuffer) {
  compose_message({"a long first message ", "in two pieces"});
  compose_message({" short"});
  EXPECT_EQ(message_buffer.trimmed(), " short");
  EXPECT_EQ(message_buffer.length(), 6u);
}

TEST_F(WriteMessageTest, FailedMessageLineEndsWithStatus100) {
  testing::FakeConsole console;
  std::ostringstream broken;
  broken.setstate(std::ios::badbit);
  teklind::console.out = &broken;
  message_buffer = " any message";
  try {
    WRITE_MESSAGE();
    FAIL() << "no end of run";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.exit_status, EXIT_MESSAGE_FAILED);
  }
  try {
    WRITE_MESSAGE({.blank_before = true});
    FAIL() << "no end of run";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.exit_status, EXIT_OUTPUT_FAILED);
    EXPECT_FALSE(end.error_report.empty());
  }
}

// The notice count of the file prompts against a reply stream that never
// ends: "already open" notices are counted but never end a dialogue, so a
// script answering the same name forever keeps adding to the count.
TEST(MessageCount, StopsAtItsLargestValueInsteadOfWrappingAround) {
  testing::reset_shared_state();
  testing::FakeConsole console;
  constexpr std::int32_t LARGEST = std::numeric_limits<std::int32_t>::max();
  message_count = LARGEST - 1;
  compose_message({" File dates.txt is already open  - try again."});
  for (int i = 0; i < 3; ++i) WRITE_MESSAGE({.increment = 1});
  // Wrapped around to a negative count, the retry limit of the dialogues
  // would never be reached again.
  EXPECT_EQ(message_count, LARGEST);
}

}  // namespace
}  // namespace teklind

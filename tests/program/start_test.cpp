// The start of a run and its first two prompts, through the built program.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"
#include "support/transcript.h"

namespace teklind {
namespace {

using testing::ProgramRun;
using testing::run_program;

using testing::BANNER;
using testing::DATES_PROMPT;
using testing::SITE_PROMPT;
using testing::UNIT_PROMPT;
// Settings that hold only a day-first date line, enough for a run to get past the banner to the
// site sample prompt.
const std::map<std::string, std::string> DAY_FIRST_SETTINGS = {
    {"settings.fig", "date = dd/mm/yyyy\n"}};

using testing::site_prompt_with;

// Each case is one way of failing to get a date format. The run prints the banner, a blank line
// and one message, then ends with status 0. The last case shows that a valid date line does not
// save the run when a later date line cannot be read.
TEST(Start, SettingsFailuresEndTheRunAfterTheBanner) {
  struct Case {
    std::map<std::string, std::string> files;
    // When true, a directory named settings.fig is made in the run directory before the program
    // starts, so the name exists but cannot be read as a file.
    bool settings_is_directory;
    std::string message;
  };
  const Case cases[] = {
      {{}, false, " A settings file (settings.fig) was not found in the current directory.\n"},
      {{}, true, " Error encountered while reading settings file settings.fig\n"},
      {{{"settings.fig", "units = metric\n"}},
       false,
       " Cannot read date format from settings file settings.fig\n"},
      {{{"settings.fig", "date = yyyy/mm/dd\n"}},
       false,
       " Cannot read date format from settings file settings.fig\n"},
      {{{"settings.fig", "date = dd/mm/yyyy\ndate=nonsense\n"}},
       false,
       " Cannot read date format from settings file settings.fig\n"},
  };
  for (const Case& c : cases) {
    testing::ProgramSetup setup;
    setup.files = c.files;
    if (c.settings_is_directory) {
      // The prepare hook is given the run directory, so the directory is made where the program
      // looks for its settings.
      setup.prepare = [](const std::filesystem::path& dir) {
        std::filesystem::create_directory(dir / "settings.fig");
      };
    }
    const ProgramRun run = run_program(setup);
    // Streaming the message labels whichever case fails.
    EXPECT_EQ(run.out, BANNER + "\n" + c.message) << c.message;
    // Ending on bad settings is not an error exit: the status is still 0.
    EXPECT_EQ(run.status, 0);
    // Why the file could not be read is told beside the message.
    EXPECT_EQ(run.err, c.settings_is_directory
                           ? "teklind: cannot read settings file settings.fig: Is a directory\n"
                           : "");
  }
}

// An escape reply at the site sample prompt ends the run with nothing printed after the prompt.
// Without a files.fig default, e or E alone, E followed by a word, ~exit and e after leading
// blanks all escape. When files.fig offers a default, the prompt shows it, and e, ~e and ~ after a
// blank escape too.
TEST(Start, EscapeAtTheFirstPrompt) {
  struct Case {
    std::string files_fig;  // empty: no files.fig
    std::string reply;
    // The whole of what follows the banner, here always a single prompt.
    std::string expected_after_banner;
  };
  const Case cases[] = {
      {"", "e\n", SITE_PROMPT},
      {"", "E\n", SITE_PROMPT},
      {"", "E flows.txt\n", SITE_PROMPT},
      {"", "~exit\n", SITE_PROMPT},
      {"", "  e\n", SITE_PROMPT},  // left-adjusted before the test without a default
      {"site_sample = flows.txt\n", "e\n", site_prompt_with("flows.txt")},
      {"site_sample = flows.txt\n", "~e\n", site_prompt_with("flows.txt")},
      {"site_sample = flows.txt\n", " ~\n", site_prompt_with("flows.txt")},
  };
  for (const Case& c : cases) {
    // The empty string for files.fig means no such file is written, so no default is offered.
    std::map<std::string, std::string> files = DAY_FIRST_SETTINGS;
    if (!c.files_fig.empty()) files["files.fig"] = c.files_fig;
    const ProgramRun run = run_program(files, c.reply);
    EXPECT_EQ(run.out, BANNER + c.expected_after_banner) << c.reply;
    EXPECT_EQ(run.status, 0) << c.reply;
  }
}

// With a default offered, "  e" is not an escape. The blanks are dropped and e is tried as a file
// name, which fails. The prompt comes again, still offering flows.txt, and the second, unindented
// e escapes.
TEST(Start, LeadingBlanksBeforeEscapeNameAFileWhenADefaultIsOffered) {
  const ProgramRun run = run_program(
      {{"settings.fig", "date = dd/mm/yyyy\n"}, {"files.fig", "site_sample = flows.txt\n"}},
      "  e\ne\n");
  EXPECT_EQ(run.out, BANNER + site_prompt_with("flows.txt") +
                         " Cannot open file e  - try again.\n" + site_prompt_with("flows.txt"));
}

// After five names that cannot be opened, the run ends, so the sixth reply is never read. e.dat is
// taken as a file name, not as the escape e.
TEST(Start, FiveFilesThatCannotBeOpenedEndTheRun) {
  const ProgramRun run = run_program(DAY_FIRST_SETTINGS, "a\nb\nc\nd\ne.dat\nnever-asked\n");
  std::string expected = BANNER;
  for (const char* name : {"a", "b", "c", "d", "e.dat"}) {
    expected += SITE_PROMPT + " Cannot open file " + name + "  - try again.\n";
  }
  // The output stops right after the fifth message, with no sixth prompt.
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.status, 0);
}

// A failed name that is not the default keeps the default on offer. The empty second reply takes
// gone.txt; once that fails, the next prompt offers no default, and e then ends the run.
TEST(Start, ADefaultThatCannotBeOpenedIsNotOfferedAgain) {
  const ProgramRun run = run_program(
      {{"settings.fig", "date = dd/mm/yyyy\n"}, {"files.fig", "site_sample = gone.txt\n"}},
      "missing.txt\n\ne\n");
  EXPECT_EQ(run.out, BANNER + site_prompt_with("gone.txt") +
                         " Cannot open file missing.txt  - try again.\n" +
                         site_prompt_with("gone.txt") +
                         " Cannot open file gone.txt  - try again.\n" + SITE_PROMPT);
}

// Only a reply whose first word is a single s, m, h or d, in either case, is accepted. Leading
// blanks and words after it are allowed. sec, x, hd and an empty reply are refused and the prompt
// is shown again. For example, "x\n\nd\n" shows the prompt three times.
TEST(Start, TimeUnitReplies) {
  struct Case {
    std::string replies;
    int unit_prompts;  // how often the time-unit prompt is shown before the dates prompt
  };
  const Case cases[] = {
      {"s\n", 1}, {"S\n", 1}, {" s\n", 1},     {"s and more\n", 1}, {"m\n", 1},
      {"H\n", 1}, {"d\n", 1}, {"sec\ns\n", 2}, {"x\n\nd\n", 3},     {"hd\nh\n", 2},
  };
  for (const Case& c : cases) {
    // The one-sample flows.txt lets the site prompt succeed. The final e escapes at the dates
    // prompt, after what is checked.
    const ProgramRun run = run_program(
        {{"settings.fig", "date = dd/mm/yyyy\n"}, {"flows.txt", "A 01/01/2000 00:00:00 1\n"}},
        "flows.txt\n" + c.replies + "e\n");
    std::string expected = BANNER + SITE_PROMPT;
    for (int i = 0; i < c.unit_prompts; ++i) expected += UNIT_PROMPT;
    // An accepted unit is followed by a blank line before the dates prompt.
    expected += "\n" + DATES_PROMPT;
    // Only the start is compared, since what follows the dates prompt is not the point here.
    EXPECT_EQ(run.out.substr(0, expected.size()), expected) << c.replies;
  }
}

// The empty reply takes the default flows.txt. Then e at the time-unit prompt goes back to the
// site prompt, which now offers no default. The last e ends the run there.
TEST(Start, EscapeAtTheTimeUnitPromptDropsTheDefault) {
  const ProgramRun run = run_program({{"settings.fig", "date = dd/mm/yyyy\n"},
                                      {"files.fig", "site_sample = flows.txt\n"},
                                      {"flows.txt", "A 01/01/2000 00:00:00 1\n"}},
                                     "\ne\ne\n");
  EXPECT_EQ(run.out, BANNER + site_prompt_with("flows.txt") + UNIT_PROMPT + "\n" + SITE_PROMPT);
  EXPECT_EQ(run.status, 0);
}

// Each prompt is named by its own words, as the user saw it.
TEST(Start, EndOfConsoleInputIsACleanEndWithItsStatus) {
  struct Case {
    std::string replies;
    // The prompt text as it appears inside the error message.
    const char* prompt;
  };
  // Each case stops the replies one prompt later than the case before, so input ends at a
  // different prompt each time.
  const Case cases[] = {
      {"", "Enter name of site sample file:"},
      {"flows.txt\n", "Enter time units used for flow in this file [s/m/h/d]:"},
      {"flows.txt\ns\n", "Enter name of dates file:"},
      {"flows.txt\ns\ndates.txt\n", "Enter name for output volume file:"},
  };
  for (const Case& c : cases) {
    const ProgramRun run =
        run_program({{"settings.fig", "date = dd/mm/yyyy\n"},
                     {"flows.txt", "A 01/01/2000 00:00:00 1\n"},
                     {"dates.txt", "A 01/01/2000 00:00:00 02/01/2000 00:00:00\n"}},
                    c.replies);
    // Input that ends before a reply gives status 2, not the 0 of an escape.
    EXPECT_EQ(run.status, 2) << c.replies;
    EXPECT_EQ(run.err,
              "teklind: no reply to \"" + std::string(c.prompt) + "\"; nothing was written\n");
    // The volume file did not exist before, and none is made.
    EXPECT_EQ(run.files.count("volumes.txt"), 0u);
  }
  // Standard input closed altogether, rather than empty, also ends with status 2.
  testing::ProgramSetup closed;
  closed.files = DAY_FIRST_SETTINGS;
  closed.no_input = true;
  EXPECT_EQ(run_program(closed).status, 2);
}

}  // namespace
}  // namespace teklind

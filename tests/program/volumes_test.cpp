// Whole runs through the built program: the dates file, the site sample scan
// and the volume file, with every message that ends a run on bad data.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"
#include "support/transcript.h"

namespace teklind {
namespace {

using testing::ProgramRun;

// Everything a run_with run prints before processing: banner, site prompt, time-unit prompt, a
// blank line, dates prompt, a blank line, and volume prompt.
const std::string BEFORE_PROCESSING = testing::BANNER + testing::SITE_PROMPT +
                                      testing::UNIT_PROMPT + "\n" + testing::DATES_PROMPT + "\n" +
                                      testing::VOLUME_PROMPT;
const std::string SUCCESS = " - file volumes.txt written ok.\n";

// Runs with day-first dates, flows per day, and the two files given.
// The volume file of an earlier run, which only a run that succeeds replaces.
const std::string PREVIOUS_VOLUMES =
    " B12       01/03/2001  06:00:00    01/03/2001  18:00:00    1\r\n";

// The volume file already holds PREVIOUS_VOLUMES, so a test can tell that a failed run left it
// alone. The four replies answer the four prompts in order, and the unit defaults to flows per
// day.
ProgramRun run_with(const std::string& flows, const std::string& dates,
                    const std::string& unit = "d") {
  return testing::run_program({{"settings.fig", "date = dd/mm/yyyy\n"},
                               {"flows.txt", flows},
                               {"dates.txt", dates},
                               {"volumes.txt", PREVIOUS_VOLUMES}},
                              "flows.txt\n" + unit + "\ndates.txt\nvolumes.txt\n");
}

// What the run printed after the last prompt, with wrapped message lines
// joined again.
std::string after_prompts(const ProgramRun& run) {
  // A run that strays before the last prompt returns its whole output with a label, so the failed
  // comparison shows where it went.
  if (run.out.compare(0, BEFORE_PROCESSING.size(), BEFORE_PROCESSING) != 0) {
    return "unexpected start: " + run.out;
  }
  std::string tail = run.out.substr(BEFORE_PROCESSING.size());
  // A wrapped line goes on after a newline and three blanks. Erasing those four characters joins
  // it: "foo\n   bar" becomes "foobar".
  for (std::size_t at; (at = tail.find("\n   ")) != std::string::npos;) tail.erase(at, 4);
  return tail;
}

// resize cuts longer text and pads shorter text with blanks. The tests use it to fill a result
// line to 89 characters, which makes 91 with the CRLF.
std::string pad(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Site B12 at 0h, 12h and 24h with flows 10, 20, 10, so a request around noon sees the rise and
// fall.
const std::string THREE_SAMPLES =
    "B12 01/03/2001 00:00:00 10\n"
    "B12 01/03/2001 12:00:00 20\n"
    "B12 02/03/2001 00:00:00 10\n";

// Interpolated flow is 15 at 06:00, 20 at 12:00 and 15 at 18:00. Each quarter day gives 0.25 ×
// (15+20)/2 = 4.375, so the total is 8.75.
TEST(Volumes, OneRequestEndToEnd) {
  const ProgramRun run = run_with(THREE_SAMPLES, "B12 01/03/2001 06:00:00 01/03/2001 18:00:00\n");
  EXPECT_EQ(after_prompts(run), SUCCESS);
  EXPECT_EQ(run.status, 0);
  // The site follows one blank in a field padded to ten. Dates and times follow as written, the
  // volume field ends at column 69, and 20 blanks and a CRLF close the line.
  EXPECT_EQ(run.files.at("volumes.txt"),
            " B12       01/03/2001  06:00:00    01/03/2001  18:00:00      8.750000" +
                std::string(20, ' ') + "\r\n");
}

// At 2 per second, one day gives 2 × 86400 = 172800 in seconds. Read as per minute, per hour or
// per day, the same numbers give 2880, 48 and 2.
TEST(Volumes, TimeUnitScalesTheVolume) {
  // A flow of 2 per second for exactly one day.
  const std::string flows = "S 01/01/2000 00:00:00 2\nS 03/01/2000 00:00:00 2\n";
  const std::string dates = "S 01/01/2000 12:00:00 02/01/2000 12:00:00\n";
  struct Case {
    const char* unit;
    const char* volume;
  };
  const Case cases[] = {
      {"s", "  172800.0"}, {"m", "  2880.000"}, {"h", "  48.00000"}, {"d", "  2.000000"}};
  for (const Case& c : cases) {
    const ProgramRun run = run_with(flows, dates, c.unit);
    // Column 59, ten wide, holds the volume field.
    EXPECT_EQ(run.files.at("volumes.txt").substr(59, 10), c.volume) << c.unit;
  }
}

// Results come out in dates file order, one per request. The DRY lines are all excluded by x or X,
// so that site has no useable samples. a and A form one group. The requests outside 01/01 to 02/01
// fall too early or too late at one end.
TEST(Volumes, EveryResultWordInDatesFileOrder) {
  const std::string flows =
      "a 01/01/2000 00:00:00 1\n"
      "A 02/01/2000 00:00:00 1\n"
      "\n"
      "DRY 01/01/2000 00:00:00 5 x\n"
      "dry 02/01/2000 00:00:00 5 X\n";
  const std::string dates =
      "A 01/01/2000 00:00:00 02/01/2000 00:00:00\n"
      "ABSENT 01/01/2000 00:00:00 02/01/2000 00:00:00\n"
      "DRY 01/01/2000 00:00:00 02/01/2000 00:00:00\n"
      "a 31/12/1999 23:00:00 01/01/2000 12:00:00\n"
      "A 02/01/2000 00:00:01 03/01/2000 00:00:00\n"
      "A 01/01/2000 12:00:00 02/01/2000 00:00:01\n"
      "A 1/1/2000 0:0:0 1/1/2000 0:0:1\n";
  // One second at flow 1 per day is 1/86400, about 1.1574074E-05. It is shown in exponent form,
  // and the unpadded dates are echoed as written.
  const ProgramRun run = run_with(flows, dates);
  ASSERT_EQ(after_prompts(run), SUCCESS);
  const std::string expected =
      " A         01/01/2000  00:00:00    02/01/2000  00:00:00      1.000000" +
      std::string(20, ' ') + "\r\n" +
      pad(" ABSENT    01/01/2000  00:00:00    02/01/2000  00:00:00    not_in_site_sample_file",
          89) +
      "\r\n" +
      pad(" DRY       01/01/2000  00:00:00    02/01/2000  00:00:00    no_useable_samples", 89) +
      "\r\n" +
      pad(" A         31/12/1999  23:00:00    01/01/2000  12:00:00    first_date/time_too_early",
          89) +
      "\r\n" +
      pad(" A         02/01/2000  00:00:01    03/01/2000  00:00:00    first_date/time_too_late",
          89) +
      "\r\n" +
      pad(" A         01/01/2000  12:00:00    02/01/2000  00:00:01    second_date/time_too_late",
          89) +
      "\r\n" +
      pad(" A         1/1/2000    0:0:0       1/1/2000    0:0:1        1.1574074E-05", 89) + "\r\n";
  EXPECT_EQ(run.files.at("volumes.txt"), expected);
}

TEST(Volumes, GroupsOfSites) {
  // Site P twice: its requests take the volumes of its second group. Mixed
  // case forms one group; blank lines inside a group neither end it nor count.
  const std::string flows =
      "P 01/01/2000 00:00:00 100\n"
      "P 03/01/2000 00:00:00 100\n"
      "q 01/01/2000 00:00:00 1\n"
      "\n"
      "Q 02/01/2000 00:00:00 3\r\n"
      "OTHER 99/99/9999 bad bad\n"
      "p 01/01/2000 00:00:00 4\n"
      "P 03/01/2000 00:00:00 4\n";
  // The dates file separates items with blanks or commas and accepts CRLF line ends. The
  // lower-case p matches P.
  const std::string dates =
      "p 01/01/2000 00:00:00 02/01/2000 00:00:00\r\n"
      "Q 01/01/2000 00:00:00 02/01/2000 00:00:00\n"
      "P,02/01/2000,00:00:00,03/01/2000,00:00:00\n";
  const ProgramRun run = run_with(flows, dates);
  ASSERT_EQ(after_prompts(run), SUCCESS);
  const std::string volumes = run.files.at("volumes.txt");
  // Three requests, each a 91-character line.
  ASSERT_EQ(volumes.size(), 3u * 91);
  // The site is written in upper case, though the request named p.
  EXPECT_EQ(volumes.substr(0, 12), " P         0");
  EXPECT_EQ(volumes.substr(59, 14), "  4.000000    ");
  // Site Q is interpolated from 1 to 3 over one day, so its volume is (1+3)/2 = 2.
  EXPECT_EQ(volumes.substr(91 + 59, 14), "  2.000000    ");
  EXPECT_EQ(volumes.substr(182 + 59, 14), "  4.000000    ");
}

TEST(Volumes, AnEmptyDatesFileGivesAnEmptyVolumeFile) {
  // A dates file of blank lines makes no requests, yet the site sample file is still scanned, and
  // its bad second line ends the run.
  const ProgramRun run = run_with("A 1/1/2000 00:00:00 1\nbad line\n", "\n\n");
  EXPECT_EQ(after_prompts(run),
            "\n Insufficient entries on line 2 of site sample file flows.txt.\n");
  // Two empty files succeed and write an empty volume file over the previous one.
  const ProgramRun empty = run_with("", "");
  EXPECT_EQ(after_prompts(empty), SUCCESS);
  EXPECT_EQ(empty.files.at("volumes.txt"), "");
}

// Each dates file fault ends the run and leaves the old volume file. Blank lines count toward line
// numbers, and commas and tabs only separate. Further cases refuse a day past the month's end,
// hour 24, a two-digit year and a time without seconds. Equal times count as preceding, so the
// second must be strictly later.
TEST(Volumes, DatesFileMessages) {
  struct Case {
    std::string dates;
    std::string message;
  };
  const Case cases[] = {
      {"A 01/01/2000 00:00:00 02/01/2000\n", " Insufficient items on line 1 of file dates.txt."},
      {"\n\n,\t,\n", " Insufficient items on line 3 of file dates.txt."},
      {"ELEVENCHARS 01/01/2000 00:00:00 02/01/2000 00:00:00\n",
       " Site identifier greater than 10 characters in length at line 1 of file dates.txt."},
      {"A 01/01/2000 00:00:00 02/01/2000 00:00:00\nB 31/04/2000 00:00:00 02/05/2000 00:00:00\n",
       " Incorrect date or time on line 2 of file dates.txt."},
      {"A 01/01/2000 24:00:00 02/01/2000 00:00:00\n",
       " Incorrect date or time on line 1 of file dates.txt."},
      {"A 01/01/2000 00:00:00 02/01/00 00:00:00\n",
       " Incorrect date or time on line 1 of file dates.txt."},
      {"A 01/01/2000 00:00:00 02/01/2000 12:00\n",
       " Incorrect date or time on line 1 of file dates.txt."},
      {"A 01/01/2000 12:00:00 01/01/2000 12:00:00\n",
       " Second date/time precedes first date/time at line 1 of file dates.txt."},
      {"A 01/01/2000 12:00:00 01/01/2000 11:59:59\n",
       " Second date/time precedes first date/time at line 1 of file dates.txt."},
  };
  for (const Case& c : cases) {
    const ProgramRun run = run_with(THREE_SAMPLES, c.dates);
    // Every message is preceded by a blank line.
    EXPECT_EQ(after_prompts(run), "\n" + c.message + "\n") << c.dates;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.files.at("volumes.txt"), PREVIOUS_VOLUMES) << "a failed run leaves it as it was";
  }
}

// Site sample faults, each ending the run with status 0 and the old volume file in place. Even
// lines of unrequested sites need four items and an identifier of at most ten characters. A comma
// splits 12,5 into a fifth item 5, which is not x.
TEST(Volumes, SiteSampleFileMessages) {
  const std::string dates = "B12 01/03/2001 06:00:00 01/03/2001 18:00:00\n";
  struct Case {
    std::string flows;
    std::string message;
  };
  const Case cases[] = {
      {"B12 01/03/2001 00:00:00\n",
       " Insufficient entries on line 1 of site sample file flows.txt."},
      {"\nNOBODY 01/03/2001\n", " Insufficient entries on line 2 of site sample file flows.txt."},
      // Lines of a site that no request names, after others of its group.
      {"OTHER a b c\nOTHER a b c d\nOTHER a b\n",
       " Insufficient entries on line 3 of site sample file flows.txt."},
      {"OTHER a b c\nother a,b,c\n\nother\t\ta b\n",
       " Insufficient entries on line 4 of site sample file flows.txt."},
      {"OTHER a b c\nOTHER a b c\nOTHERLONGID a b c\n",
       " Site identifier greater than 10 characters in length at line 3 of file flows.txt."},
      {"OTHER a b c\nOTHER " + std::string(70, 'z') + " b c\nOTHER x\n",
       " Insufficient entries on line 3 of site sample file flows.txt."},
      {"B12 01/03/2001 00:00:00 1\nTOOLONGSITEID 01/03/2001 00:00:00 1\n",
       " Site identifier greater than 10 characters in length at line 2 of file flows.txt."},
      // Two samples at the start of the request share one time.
      {"B12 01/03/2001 06:00:00 1\nB12 01/03/2001 06:00:00 2\nB12 02/03/2001 00:00:00 1\n",
       " File flows.txt is an improper site sample file; check it with BORDMAK."},
      {"B12 32/03/2001 00:00:00 1\n",
       " Error: illegal date at line 1 of site sample file flows.txt"},
      {"B12 01/03/2001 12:00 1\n", " Error: illegal time at line 1 of site sample file flows.txt"},
      {"B12 01/03/2001 12:00:00 1.5.3\n",
       " Error: cannot read sample value at line 1 of site sample file flows.txt"},
      {"B12 01/03/2001 12:00:00 -1.1E37\n",
       " Error: illegal sample value at line 1 of site sample file flows.txt; lower limit is "
       "-1.0E37."},
      {"B12 01/03/2001 00:00:00 1\nB12 01/03/2001 12:00:00 12,5\n",
       " Error: illegal optional fifth item on line 2 of site sample file flows.txt; item must be "
       "\"x\" if present."},
      // The first fault of a line is the one reported, even on an excluded line.
      {"B12 31/04/2001 12:00:00 1 y\n",
       " Error: illegal date at line 1 of site sample file flows.txt"},
      {"B12 01/03/2001 1200 1 x\n", " Error: illegal time at line 1 of site sample file flows.txt"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = run_with(c.flows, dates);
    EXPECT_EQ(after_prompts(run), "\n" + c.message + "\n") << c.flows;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.files.at("volumes.txt"), PREVIOUS_VOLUMES);
  }
}

// Lines of a site no request names pass with a bad date, time, value and fifth item, as long as
// they have enough items.
TEST(Volumes, LinesOfUnrequestedSitesAreOnlyCountedAndMeasured) {
  const ProgramRun run =
      run_with("OTHER 99/99/9999 25:00:00 abc y\n" + THREE_SAMPLES + "OTHER x x x\n",
               "B12 01/03/2001 06:00:00 01/03/2001 18:00:00\n");
  EXPECT_EQ(after_prompts(run), SUCCESS);
}

// A blank line goes after the 1st, 101st and every later hundredth request, plus two at the end.
// The full run shows that blank lines do not count toward the 1000. A 1001st request ends the run
// with the MAXDATE message.
TEST(Volumes, ThousandRequestsAndNoMore) {
  std::string dates;
  for (int i = 0; i < 1000; ++i) {
    dates += "B12 01/03/2001 06:00:00 01/03/2001 18:00:00\n";
    if (i % 100 == 0) dates += "\n";
  }
  const ProgramRun full = run_with(THREE_SAMPLES, dates + "\n\n");
  EXPECT_EQ(after_prompts(full), SUCCESS);
  EXPECT_EQ(full.files.at("volumes.txt").size(), 1000u * 91);
  const ProgramRun over = run_with(THREE_SAMPLES, dates + "B12 1/3/2001 6:0:0 1/3/2001 7:0:0\n");
  EXPECT_EQ(after_prompts(over),
            "\n Too many dates in date file. Increase MAXDATE and re-compile program.\n");
}

TEST(Volumes, HundredThousandSamplesAndNoMore) {
  std::string flows;
  for (int i = 0; i < 100000; ++i) {
    // Times are unpadded, such as 0:0:10. At i = 86400 they wrap back to 0:0:0.
    flows += "B12 01/01/2000 " + std::to_string(i / 3600 % 24) + ":" + std::to_string(i / 60 % 60) +
             ":" + std::to_string(i % 60) + " 1\n";
    if (i == 86399) flows += "B12 02/01/2000 00:00:00 2 x\n";  // excluded lines do not count
  }
  // The samples wrap past midnight, so only the first day's are in order; the
  // request lies inside them.
  const std::string dates = "b12 01/01/2000 00:00:10 01/01/2000 00:00:20\n";
  // The lower-case b12 request matches B12. Flow 1 per second for ten seconds gives 10.
  const ProgramRun full = run_with(flows, dates, "s");
  EXPECT_EQ(after_prompts(full), SUCCESS);
  EXPECT_EQ(full.files.at("volumes.txt").substr(59, 14), "  10.00000    ");
  // One more line for the site, after the 100000 counted samples, ends the run with the MAXSAMP
  // message.
  const ProgramRun over = run_with(flows + "B12 02/01/2000 00:00:00 1 x\n", dates, "s");
  EXPECT_EQ(after_prompts(over),
            "\n Too many samples for site B12. Increase MAXSAMP and re-compile program.\n");
}

}  // namespace
}  // namespace teklind

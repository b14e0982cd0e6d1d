// The ways the site sample scan takes its lines, held against each other.
// Without a kernel every line goes through line_buffer and LINESPLIT; each
// scan kernel this processor runs takes the plain lines straight from the
// read buffer. On
// random site sample files built like real ones (long groups of one site at
// quarter-hour steps) with rare odd lines sprinkled in, and on a table of
// the exact boundaries, all must give the same volumes bit for bit, the
// same end of the run, the same messages and line numbers, and the same
// console output.
#include "driver/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "driver/tables.h"
#include "files/linereader.h"
#include "files/slots.h"
#include "files/writmess.h"
#include "scan/kernel.h"
#include "support/sample_files.h"
#include "support/scan_outcome.h"
#include "support/shared_state.h"
#include "support/temp_dir.h"
#include "text/casetran.h"
#include "text/dateorder.h"
#include "text/runend.h"
#include "timevol/volint.h"

namespace teklind {
namespace {

// The name every trial's text is written under in the temporary directory, and so the file name
// every expected message below contains.
constexpr std::string_view FILE_NAME = "sites.txt";

using testing::calendar;
using testing::Calendar;
using testing::DAY;
using testing::FileMaker;
using testing::format;
using testing::request_on;
using testing::Trial;

// Everything a scan leaves that anyone can see.
using Outcome = testing::ScanOutcome;

// A std::nullopt kernel takes the plain line_buffer path; any other value takes that scan kernel.
// Every run writes into the one SampleTable the fixture allocated.
Outcome run_scan(const Trial& trial, std::optional<scan::Kernel> kernel, SampleTable& samples) {
  return testing::run_scan(FILE_NAME, trial.requests, trial.factor, trial.order, kernel, samples);
}

using testing::difference;

// The file text with its control and high bytes made visible.
std::string visible(std::string_view text) {
  // A line feed becomes a backslash and n plus a real line feed, so the printout keeps the file's
  // layout. Bytes below 32 or from 127 up become \xNN: a NUL shows as \x00 and 0x80 as \x80.
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (byte < 32 || byte >= 127) {
      // Eight bytes hold the backslash, the x, two hex digits and the terminator, with room to
      // spare.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      shown += hex;
    } else {
      shown += c;
    }
  }
  return shown;
}

// The fixture holds the temporary directory and one SampleTable. The table's three arrays of
// MAXSAMP entries are allocated once here and shared by every run of every trial in a test.
class ScanPaths : public ::testing::Test {
 protected:
  ScanPaths() {
    samples_.days = std::make_unique<std::int32_t[]>(MAXSAMP);
    samples_.seconds = std::make_unique<std::int32_t[]>(MAXSAMP);
    samples_.flows = std::make_unique<double[]>(MAXSAMP);
  }

  // Runs the trial through both paths; "" when they agree, otherwise what
  // differs and the file, or where the file was kept when it is large.
  std::string compare(const Trial& trial, const std::string& label, Outcome* plain_out = nullptr) {
    // The file is written once before any run, so the plain path and each kernel read the same
    // bytes.
    dir_.write(std::string(FILE_NAME), trial.text);
    // The plain reading is the reference; each kernel's outcome is held against it with
    // difference.
    const Outcome plain = run_scan(trial, std::nullopt, samples_);
    if (plain_out != nullptr) *plain_out = plain;
    std::string found;
    // Kernels that are built but cannot run on this processor are skipped. When none can run,
    // found stays empty and compare returns "", so only the plain outcome gets checked by the
    // caller.
    for (const scan::Kernel kernel : scan::built_kernels()) {
      if (!scan::runs_here(kernel)) continue;
      const std::string differs = difference(plain, run_scan(trial, kernel, samples_));
      if (!differs.empty())
        found += "with the " + std::string(scan::kernel_name(kernel)) + " kernel:\n" + differs;
    }
    if (found.empty()) return found;
    found = label + "\n" + found;
    // Files up to 8192 bytes are printed inline. A larger one is written to the system temporary
    // directory under its label, such as teklind-scan-seed-17.txt, so it can be read after the
    // failure.
    if (trial.text.size() <= 8192) return found + "file:\n" + visible(trial.text);
    const std::filesystem::path kept =
        std::filesystem::temp_directory_path() / ("teklind-scan-" + label + ".txt");
    std::ofstream(kept, std::ios::binary) << trial.text;
    return found + "file (" + std::to_string(trial.text.size()) + " bytes) kept as " +
           kept.string();
  }

  testing::TempDir dir_;
  SampleTable samples_;
};

// The end of a run in a few words, to show that the files reach every kind.
std::string kind_of(const Outcome& outcome) {
  // A run that did not end counts as completed. Otherwise the first phrase of the list found in
  // the message names the kind. Any other message is kept whole after "other: ", so an unexpected
  // end shows as its own entry in the set.
  if (!outcome.ended) return "completed";
  for (const char* kind :
       {"Insufficient entries", "Site identifier greater", "illegal date", "illegal time",
        "cannot read sample value", "illegal sample value", "illegal optional fifth item",
        "improper site sample file", "Too many samples"}) {
    if (outcome.message.find(kind) != std::string::npos) return kind;
  }
  return "other: " + outcome.message;
}

// Runs 250 files from FileMaker, seeds 1 to 250. Every file must agree across paths, and together
// the files must reach each listed end and give more than 125 usable volumes.
TEST_F(ScanPaths, AgreeOnRandomSiteSampleFiles) {
  constexpr std::uint64_t FIRST_SEED = 1;
  constexpr int SEEDS = 250;
  std::set<std::string> kinds;
  int volumes = 0;
  for (std::uint64_t seed = FIRST_SEED; seed < FIRST_SEED + SEEDS; ++seed) {
    const Trial trial = FileMaker(seed).make();
    Outcome plain;
    // ASSERT stops at the first seed whose paths differ, and the label seed-N lets that file be
    // rebuilt from its seed.
    ASSERT_EQ(compare(trial, "seed-" + std::to_string(seed), &plain), "") << "seed " << seed;
    kinds.insert(kind_of(plain));
    for (const std::uint64_t bits : plain.results) {
      // Results are kept as raw bits so paths compare bit for bit. Only values above -1e37 are
      // counted as volumes, so results at or below it are left out of the count.
      if (std::bit_cast<double>(bits) > -1e37) ++volumes;
    }
  }
  // The files must reach every end a scan can have, and many volumes.
  for (const char* kind :
       {"completed", "Insufficient entries", "Site identifier greater", "illegal date",
        "illegal time", "cannot read sample value", "illegal sample value",
        "illegal optional fifth item", "improper site sample file"}) {
    // "Too many samples" is not in this list, so random files need not reach it;
    // AgreeAtTheSampleLimit reaches it on purpose.
    EXPECT_TRUE(kinds.contains(kind)) << kind;
  }
  // With 250 seeds this needs at least 126 usable volumes over all files.
  EXPECT_GT(volumes, SEEDS / 2);
}

// Two thousand short files, each built around one faulty line. The label short-N names the seed
// that made it.
TEST_F(ScanPaths, AgreeOnShortFilesWithOneFaultyLine) {
  for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
    ASSERT_EQ(compare(FileMaker(seed).make_short(), "short-" + std::to_string(seed)), "")
        << "seed " << seed;
  }
}

// --- the exact boundaries, one row each -------------------------------------

constexpr std::int64_t NEW_YEAR_2000 = 10957 * DAY;

// One sample line of `site`, `step` quarter hours after the start of 2000.
std::string sample(std::string_view site, int step, std::string_view value = "1.50") {
  // Steps are quarter hours from the start of 2000. Step 5 is 4500 seconds in, so sample("GAUGE1",
  // 5) is "GAUGE1 01/01/2000 01:15:00 1.50". An empty value leaves a trailing blank and only three
  // items on the line.
  const Calendar c = calendar(NEW_YEAR_2000 + std::int64_t{900} * step);
  return std::string(site) +
         format(" %02d/%02d/%04d %02d:%02d:%02d ", c.day, c.month, c.year, c.hour, c.minute,
                c.second) +
         std::string(value);
}

// `count` lines of `site` at quarter-hour steps from step `first`.
std::string group(std::string_view site, int count, int first = 0) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    // Values cycle every seven lines through 1.00, 1.25 and up to 2.50. Line i = 3 has 1 + 3 *
    // 0.25 = 1.75, and each value is four characters wide.
    text += sample(site, first + i, format("%.2f", 1 + (i % 7) * 0.25)) + "\n";
  }
  return text;
}

// The line blank-padded to `width` characters, and its line feed.
std::string padded(const std::string& line, std::size_t width) {
  // A line already as wide as width, or wider, gets no blanks. A 31-character line padded to 63
  // gets 32 blanks, and the line takes 64 bytes with its line feed.
  return line + std::string(width > line.size() ? width - line.size() : 0, ' ') + "\n";
}

// `head`, blanks up to column `column`, `tail` from that column, a line feed.
std::string at_column(const std::string& head, std::size_t column, std::string_view tail) {
  // The tail starts at 1-based column `column`, so blanks fill from the end of head through column
  // - 1. The head must be no longer than column - 1. A 31-character head at column 62 gets 30
  // blanks.
  return head + std::string(column - 1 - head.size(), ' ') + std::string(tail) + "\n";
}

// Lines of `site` filling exactly `bytes` bytes; `lines` gets their count.
std::string filler(std::string_view site, std::size_t bytes, int& lines) {
  // Every line of one site built by sample or group has the same width, since dates and times are
  // zero-padded and values are four characters. The last line is padded so the text is exactly
  // `bytes` long.
  const std::size_t length = sample(site, 0).size() + 1;
  // Taking one line fewer than fit leaves between one and two line lengths for the last line, so
  // it is never narrower than a plain line. For GAUGE10, lines are 33 bytes; with EDGE - 40 =
  // 262104 bytes, 7941 lines leave 51 bytes, and the last line is padded to 50 columns.
  lines = static_cast<int>(bytes / length) - 1;
  std::string text = group(site, lines);
  text += padded(sample(site, lines), bytes - text.size() - 1);
  ++lines;
  return text;
}

// `count` lines of `site` from step `first`, each padded with blanks to
// `width` columns, ending with `end`.
std::string padded_group(std::string_view site, int count, std::size_t width, int first = 0,
                         std::string_view end = "\n") {
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::string line = sample(site, first + i, format("%.2f", 1 + (i % 7) * 0.25));
    // resize only grows here: a line wider than width stays as it is.
    line.resize(std::max(width, line.size()), ' ');
    text += line + std::string(end);
  }
  return text;
}

// `count` lines of `site` from step `first`, each followed by an empty line.
std::string double_spaced(std::string_view site, int count, int first = 0) {
  std::string text;
  for (int i = 0; i < count; ++i) text += group(site, 1, first + i) + "\n";
  return text;
}

// `count` lines of `site` at steps of 97 minutes from the start of 2000,
// day, month and hour written without leading zeros.
std::string unzeroed_group(std::string_view site, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    // Steps of 97 minutes, 5820 seconds, move the hour, minute and day unevenly. The %d fields
    // print with no zero, so the second line's time is 1:37:00 on 1/1/2000.
    const Calendar c = calendar(NEW_YEAR_2000 + std::int64_t{97 * 60} * i);
    text += std::string(site) + format(" %d/%d/%04d %d:%02d:%02d %.2f\n", c.day, c.month, c.year,
                                       c.hour, c.minute, c.second, 1 + (i % 7) * 0.25);
  }
  return text;
}

// `count` lines of GAUGE1 from step `first`, their time written with a
// plus sign and an hour of one digit (+7:25:00).
std::string signed_times(int first, int count) {
  std::string text;
  for (int i = first; i < first + count; ++i) {
    // i / 4 is the hour and i % 4 * 15 the minute, so i = 29 gives +7:15:00. Hours below 10 are
    // one digit with a plus sign, which makes the time eight characters wide, like a zero-padded
    // one.
    text += format("GAUGE1 01/01/2000 +%d:%02d:00 %.2f\n", i / 4, i % 4 * 15, 1 + (i % 7) * 0.25);
  }
  return text;
}

std::string insufficient(int line) {
  return " Insufficient entries on line " + std::to_string(line) +
         " of site sample file sites.txt.";
}
std::string too_long(int line) {
  return " Site identifier greater than 10 characters in length at line " + std::to_string(line) +
         " of file sites.txt.";
}
std::string bad(std::string_view what, int line, std::string_view tail = "") {
  return " Error: " + std::string(what) + std::to_string(line) + " of site sample file sites.txt" +
         std::string(tail);
}
std::string bad_date(int line) { return bad("illegal date at line ", line); }
std::string bad_time(int line) { return bad("illegal time at line ", line); }
std::string unreadable(int line) { return bad("cannot read sample value at line ", line); }
std::string too_low(int line) {
  return bad("illegal sample value at line ", line, "; lower limit is -1.0E37.");
}
std::string bad_mark(int line) {
  return bad("illegal optional fifth item on line ", line, "; item must be \"x\" if present.");
}
// A sample line of `site` whose time has NUL bytes for separators.
std::string nul_time(std::string_view site) {
  // The '\0' characters are appended as chars, so the NUL bytes become part of the string instead
  // of ending a literal.
  return std::string(site) + " 01/01/2000 00" + '\0' + "30" + '\0' + "00 3.5\n";
}
// The message expected when a group's first two samples share one time, as the row "the first two
// samples at one time" shows.
const std::string IMPROPER =
    " File sites.txt is an improper site sample file; check it with BORDMAK.";

TEST_F(ScanPaths, AgreeAtEveryBoundary) {
  // GAUGE1, BORE1, RIVERSIDE2 and W\x80EIR are asked for; GAUGE10 and the rest
  // are not.
  const std::vector<Request> requests = {
      request_on("GAUGE1", NEW_YEAR_2000, NEW_YEAR_2000 + DAY),
      request_on("GAUGE1", NEW_YEAR_2000 + 3600, NEW_YEAR_2000 + 7200),
      request_on("BORE1", NEW_YEAR_2000, NEW_YEAR_2000 + 1800),
      request_on("RIVERSIDE2", NEW_YEAR_2000, NEW_YEAR_2000 + DAY),
      request_on("W\x80\x45IR", NEW_YEAR_2000, NEW_YEAR_2000 + DAY),
  };
  // EDGE is the 2^18 = 262144-byte read buffer. The fillers end 40, 10, 20 and 0 bytes before it,
  // so the line that follows each one crosses the edge or starts exactly on it.
  constexpr std::size_t EDGE = std::size_t{1} << 18;  // the read buffer
  // Each filler writes its line count here. The line after edge_2 is line n[2] + 1, and the
  // expected messages are built from these counts.
  int n[4] = {};
  const std::string edge_0 = filler("GAUGE10", EDGE - 40, n[0]);
  const std::string edge_1 = filler("GAUGE10", EDGE - 10, n[1]);
  // edge_2 and edge_3 are of GAUGE1, which is asked for, so their samples are read. edge_0 and
  // edge_1 are of GAUGE10, which is not asked for.
  const std::string edge_2 = filler("GAUGE1", EDGE - 20, n[2]);
  const std::string edge_3 = filler("GAUGE1", EDGE, n[3]);
  // A BORE1 sample at step 3 with the mark x as a fifth item.
  const std::string x_line = sample("BORE1", 3) + " x\n";
  // Three sites by turns, two of them asked for: more groups closed within
  // one read buffer than a kernel holds for the group rules at once.
  std::string interleaved;
  // Each line changes the site, so each is a group of one sample. Over 700 steps that makes 2100
  // groups, 1400 of them of GAUGE1 and BORE1, the two sites asked for.
  for (int step = 0; step < 700; ++step) {
    interleaved += sample("GAUGE1", step) + "\n" + sample("BORE1", step) + "\n" +
                   sample("GAUGE10", step) + "\n";
  }

  struct Row {
    const char* what;
    std::string text;
    std::string message;  // of the plain reading; "" when the scan completes
  };
  // Lines of GAUGE1 at quarter-hour steps from step `first`, with these flows.
  const auto flows = [](int first, std::initializer_list<const char*> values) {
    std::string text;
    for (const char* value : values) text += sample("GAUGE1", first++, value) + "\n";
    return text;
  };
  // Most odd lines follow plain lines of their group, where the fast path
  // takes lines in place.
  const std::string head = group("GAUGE1", 2);
  // The same two lines for GAUGE10, which is not asked for. After `other`, the rows show a bad
  // date leaves the run to complete, while too few items still end it.
  const std::string other = group("GAUGE10", 2);
  // Each row's message is that of the plain reading. compare separately demands that every kernel
  // gives the same outcome.
  const Row rows[] = {
      {"three items, site not asked for", other + sample("GAUGE10", 2, "") + "\n", insufficient(3)},
      {"eleven characters after a ten-character group",
       group("GAUGE10000", 2) + sample("GAUGE100001", 2) + "\n", too_long(3)},
      {"identifiers alike in their first eight characters",
       group("RIVERSIDE1", 2) + group("RIVERSIDE2", 2, 2) + group("RIVERSIDE1", 2, 4), ""},
      {"a longer identifier, then its prefix", group("GAUGE10", 3) + group("GAUGE1", 5, 3), ""},
      {"site, longer identifier, site again: the last group counts",
       group("GAUGE1", 4) + group("GAUGE10", 4, 4) + group("GAUGE1", 2, 8), ""},
      {"one group in changing case",
       group("bore1", 2) + group("BORE1", 1, 2) + group("Bore1", 1, 3) + x_line, ""},
      {"lines of 63, 64 and 65 characters, then three items",
       other + padded(sample("GAUGE10", 2), 63) + padded(sample("GAUGE10", 3), 64) +
           padded(sample("GAUGE10", 4), 65) + sample("GAUGE10", 5, "") + "\n",
       insufficient(6)},
      {"three items on a line of 63 characters",
       other + padded(sample("GAUGE10", 2, ""), 63) + group("GAUGE10", 2, 3), insufficient(3)},
      {"values at columns 62 and 64, site not asked for",
       other + at_column(sample("GAUGE10", 2, ""), 62, "1.5") +
           at_column(sample("GAUGE10", 3, ""), 64, "1.5") + group("GAUGE10", 1, 4),
       ""},
      {"values at columns 62 and 64, site asked for",
       head + at_column(sample("GAUGE1", 2, ""), 62, "1.5") +
           at_column(sample("GAUGE1", 3, ""), 64, "2.5") + group("GAUGE1", 1, 4),
       ""},
      {"the time at column 64 and no value",
       other + at_column("GAUGE10 01/01/2000", 64, "00:30:00"), insufficient(3)},
      {"three items and a blank before CR LF", other + sample("GAUGE10", 2, "") + "\r\n",
       insufficient(3)},
      {"a line of tabs", other + "\t\t\n" + group("GAUGE10", 1, 2), insufficient(3)},
      {"a line of commas", other + ",,\n", insufficient(3)},
      {"blank, empty and CR LF lines count in line numbers",
       head + "\n   \n\r\n" + group("GAUGE1", 1, 2) + "GAUGE1 x y\n", insufficient(7)},
      {"a bad date, site not asked for",
       other + "GAUGE10 32/01/2000 00:30:00 1.5\n" + group("GAUGE1", 2), ""},
      {"a bad date, site asked for", head + "GAUGE1 29/02/2001 00:30:00 1.5\n", bad_date(3)},
      {"the date before with a character more", head + "GAUGE1 01/01/20000 00:30:00 1.5\n",
       bad_date(3)},
      {"the date before with a character less", head + "GAUGE1 01/01/200 00:30:00 1.5\n",
       bad_date(3)},
      {"a date of 21 characters whose first 20 are good",
       head + "GAUGE1 000000000001/01/2000x 00:30:00 1.5\n" + group("GAUGE1", 1, 3), ""},
      {"a date of 21 characters whose first 20 are not",
       head + "GAUGE1 0000000000001/01/2000 00:30:00 1.5\n", bad_date(3)},
      {"the date changes within a group", group("GAUGE1", 100), ""},
      {"hour 24", head + "GAUGE1 01/01/2000 24:00:00 1\n", bad_time(3)},
      {"second 60", head + "GAUGE1 01/01/2000 23:59:60 1\n", bad_time(3)},
      {"a letter in the hour", head + "GAUGE1 01/01/2000 1a:00:00 1\n", bad_time(3)},
      {"a colon in the minutes", head + "GAUGE1 01/01/2000 00:3::00 1.50\n", bad_time(3)},
      {"a letter in the seconds", head + "GAUGE1 01/01/2000 00:30:0a 1.50\n", bad_time(3)},
      {"no seconds", head + "GAUGE1 01/01/2000 12:30 1\n", bad_time(3)},
      {"a good time and one character more", head + "GAUGE1 01/01/2000 12:00:00x 1\n", bad_time(3)},
      {"nine characters whose first eight are another time",
       head + "GAUGE1 01/01/2000 00:30:001 1\n" + group("GAUGE1", 1, 3), ""},
      {"times of 7, 8 and 9 characters",
       head + "GAUGE1 01/01/2000 -0:30:00 1\nGAUGE1 01/01/2000 1:00:00 1\n"
              "GAUGE1 01/01/2000 +1:15:00 2\nGAUGE1 01/01/2000 001:30:00 3\n"
              "GAUGE1 01/01/2000 01.45.00 4\nGAUGE1 01/01/2000 02:00.00 5\n",
       ""},
      {"values at their limits and in odd forms",
       head + "GAUGE1 01/01/2000 00:30:00 -1.0E37\nGAUGE1 01/01/2000 00:45:00 1.5E+\n"
              "GAUGE1 01/01/2000 01:00:00 -0.0\nGAUGE1 01/01/2000 01:15:00 .5\n"
              "GAUGE1 01/01/2000 01:30:00 5.\nGAUGE1 01/01/2000 01:45:00 1.0E37\n"
              "GAUGE1 01/01/2000 02:00:00 12345678901234567890123\n"
              "GAUGE1 01/01/2000 02:15:00 5.1193E+00\nGAUGE1 01/01/2000 02:30:00 1e-400\n"
              "GAUGE1 01/01/2000 02:45:00 1234567890123456\n"
              "GAUGE1 01/01/2000 03:00:00 0.000000000000001\n"
              "GAUGE1 01/01/2000 03:15:00 999999999999999e22\n",
       ""},
      // Odd flows at steps 4 to 8 lie inside the second request on GAUGE1
      // (01:00 to 02:00), so that each one counts in its volume.
      {"flows of nine characters in a run of lines laid out alike",
       group("GAUGE1", 4) + sample("GAUGE1", 4, "189.02317") + "\n" +
           sample("GAUGE1", 5, "189.26641") + "\n" + sample("GAUGE1", 6, "12345678.") + "\n" +
           sample("GAUGE1", 7, "1.2345678") + "\n" + sample("GAUGE1", 8, "1.2345670") + "\n" +
           group("GAUGE1", 3, 9),
       ""},
      {"exponents in a run of lines laid out alike",
       group("GAUGE1", 4) + sample("GAUGE1", 4, "5.1193E+00") + "\n" +
           sample("GAUGE1", 5, "5.1193e-02") + "\n" + sample("GAUGE1", 6, "51193.D+01") + "\n" +
           sample("GAUGE1", 7, ".5E+2") + "\n" + sample("GAUGE1", 8, "-5.1E+01") + "\n" +
           sample("GAUGE1", 9, "1.5+3") + "\n" + sample("GAUGE1", 10, "5.1E+1") + "\n" +
           sample("GAUGE1", 11, "5E-23") + "\n" + group("GAUGE1", 3, 12),
       ""},
      // A run of lines that differ only in their digits is taken by its
      // shape, each flow by the form last seen at its length.
      {"a run of lines alike, then hour 24",
       group("GAUGE1", 6) + "GAUGE1 01/01/2000 24:00:00 1.00\n", bad_time(7)},
      {"a site whose first lines are marked x, laid out as the group before, then hour 24",
       group("BORE1", 3) + sample("W\x80\x45IR", 0) + " x\n" + sample("W\x80\x45IR", 1) + " x\n" +
           "W\x80\x45IR 01/01/2000 24:00:00 1.50\n",
       bad_time(6)},
      {"a run of lines alike, then a step back",
       group("GAUGE1", 6, 2) + group("GAUGE1", 1, 1) + group("GAUGE1", 3, 8), ""},
      {"flows of one exponent form up to a power of ten that is no longer exact",
       group("GAUGE1", 2) +
           flows(2, {"5.5E-21", "6.5E-20", "7.5E-19", "1.5E+20", "2.5E+21", "3.5E+23", "4.5E+24",
                     "9.5E+22"}) +
           group("GAUGE1", 2, 10),
       ""},
      {"flows of one length in other forms by turns",
       group("GAUGE1", 2) +
           flows(2, {"12.5", "1.25", "-1.5", "125.", "+1.5", "1e+5", "1E+5", "1d-5"}) +
           group("GAUGE1", 2, 10),
       ""},
      {"a letter for the exponent's sign",
       head + sample("GAUGE1", 2, "5.1E+00") + "\n" + sample("GAUGE1", 3, "5.1EE00") + "\n",
       unreadable(4)},
      {"an exponent digit missing",
       head + sample("GAUGE1", 2, "5.1E+00") + "\n" + sample("GAUGE1", 3, "5.1E+0x") + "\n",
       unreadable(4)},
      {"below -1.0E37", head + sample("GAUGE1", 2, "-1.1E37") + "\n", too_low(3)},
      {"beyond the double range", head + sample("GAUGE1", 2, "1E400") + "\n", unreadable(3)},
      {"two decimal points", head + sample("GAUGE1", 2, "1.2.3") + "\n", unreadable(3)},
      {"a lone sign", head + sample("GAUGE1", 2, "+") + "\n", unreadable(3)},
      {"a NUL byte in the value", head + sample("GAUGE1", 2, std::string_view("1\0", 2)) + "\n",
       unreadable(3)},
      {"a CR alone inside a line, site asked for", head + sample("GAUGE1", 2) + " \r x\n",
       bad_mark(3)},
      {"a CR inside the value", head + sample("GAUGE1", 2) + "\r\r\n", unreadable(3)},
      {"a CR inside a line, site not asked for",
       other + sample("GAUGE10", 2) + "\r x\n" + sample("GAUGE10", 3) + "\r\r\n", ""},
      {"the mark x followed by a comma, and more items",
       head + sample("GAUGE1", 2) + " x,\n" + sample("GAUGE1", 3) + " X y z\n" +
           group("GAUGE1", 1, 4),
       ""},
      {"a fifth item xx", head + sample("GAUGE1", 2) + " xx\n", bad_mark(3)},
      {"a fifth item y", head + sample("GAUGE1", 2) + " y\n", bad_mark(3)},
      {"a comma in the value", head + sample("GAUGE1", 2, "1,5") + "\n", bad_mark(3)},
      {"high bytes in an identifier", group("W\x80\x45IR", 2) + group("w\x80\x65ir", 2, 2), ""},
      {"a NUL byte in an identifier", group(std::string_view("NUL\0ID", 6), 3), ""},
      {"the last line without a line feed", head + sample("GAUGE1", 2), ""},
      {"three items on the last line without a line feed", other + sample("GAUGE10", 2, ""),
       insufficient(3)},
      {"a lone CR at the end", head + "\r", ""},
      {"an item after column 300 is not read",
       head + sample("GAUGE1", 2) + " x" + std::string(300, ' ') + "y\n", ""},
      {"items only after column 300 make a blank line",
       std::string(300, ' ') + sample("GAUGE10", 0, "") + "\n" + sample("GAUGE1", 1, "") + "\n",
       insufficient(2)},
      {"a value cut at column 300", head + at_column(sample("GAUGE1", 2, ""), 298, "1.5y"), ""},
      {"a step back in time", group("GAUGE1", 1, 3) + group("GAUGE1", 1, 1) + group("GAUGE1", 1, 6),
       ""},
      {"the first two samples at one time",
       group("GAUGE1", 1, 4) + group("GAUGE1", 1, 4) + group("GAUGE1", 3, 6), IMPROPER},
      {"a line of 63 characters across the read buffer's edge",
       edge_0 + padded(sample("GAUGE10", 1), 63) + sample("GAUGE10", 2, "") + "\n",
       insufficient(n[0] + 2)},
      {"three items across the read buffer's edge", edge_1 + sample("GAUGE10", 1, "") + "\n",
       insufficient(n[1] + 1)},
      {"a bad value across the read buffer's edge", edge_2 + sample("GAUGE1", 1, "1.5e") + "\n",
       unreadable(n[2] + 1)},
      {"a bad mark at the read buffer's edge", edge_3 + sample("GAUGE1", 1) + " y\n",
       bad_mark(n[3] + 1)},
      {"a date too long to remember, then the date before it again",
       head + "GAUGE1 000000002/01/2000 00:00:00 1.5\n" + group("GAUGE1", 2, 2), ""},
      {"sites by turns, then three items: the group in hand is not closed first",
       group("GAUGE1", 1) + group("GAUGE2", 1) + group("GAUGE1", 1, 1) + group("GAUGE1", 1, 1) +
           sample("GAUGE2", 2, "") + "\n" + group("GAUGE1", 2, 3),
       insufficient(5)},
      {"sites by turns, for 1,400 groups of one sample", interleaved, ""},
      {"sites by turns, then a step back in the last group",
       interleaved + group("BORE1", 1, 700) + group("BORE1", 1, 600), ""},
      {"the last line without a line feed, after a full read buffer",
       edge_3 + group("GAUGE10", 1) + group("GAUGE1", 8) + sample("GAUGE1", 8, "2"), ""},
      {"lines padded to 80 columns, then a step back",
       padded_group("GAUGE1", 40, 80) + padded(sample("GAUGE1", 3), 80), ""},
      {"lines padded to 80 and to 300 columns, sites by turns",
       padded_group("GAUGE10", 30, 80) + padded_group("GAUGE1", 30, 300) +
           padded_group("BORE1", 30, 80),
       ""},
      {"lines padded to 80 columns, an item at column 70",
       padded_group("GAUGE1", 20, 80) + at_column(sample("GAUGE1", 20), 70, "x") +
           padded_group("GAUGE1", 5, 80, 21) + at_column(sample("GAUGE1", 26), 70, "y"),
       bad_mark(27)},
      {"lines padded to 80 columns, a tab or a comma in the padding",
       padded_group("GAUGE1", 20, 80) + at_column(sample("GAUGE1", 20), 70, "\t") +
           padded_group("GAUGE1", 5, 80, 21) + at_column(sample("GAUGE1", 26), 79, ",") +
           padded_group("GAUGE1", 5, 80, 27),
       ""},
      {"lines padded to 80 columns with CR LF",
       padded_group("GAUGE1", 20, 80, 0, "\r\n") + padded_group("GAUGE1", 3, 80, 20), ""},
      {"lines padded to 80 columns, the last one's line feed missing",
       padded_group("GAUGE1", 20, 80) + sample("GAUGE1", 20) + std::string(30, ' '), ""},
      {"an empty line after every sample line, then three items",
       double_spaced("GAUGE1", 40) + double_spaced("GAUGE10", 40, 40) +
           double_spaced("GAUGE1", 40, 80) + sample("GAUGE1", 120, "") + "\n",
       insufficient(241)},
      {"empty lines with CR LF between sample lines",
       head + "\r\n\r\n" + group("GAUGE1", 20, 2) + "\r\n" + group("GAUGE1", 2, 22), ""},
      {"200 empty lines, blank lines of 70 and 400 columns, then three items",
       head + std::string(200, '\n') + padded("", 70) + padded("", 400) + group("GAUGE1", 2, 2) +
           "GAUGE1 x y\n",
       insufficient(207)},
      {"day, month and hour without leading zeros",
       unzeroed_group("GAUGE1", 300) + unzeroed_group("BORE1", 300), ""},
      {"day, month and hour without leading zeros, then hour 24",
       unzeroed_group("GAUGE1", 50) + "GAUGE1 1/1/2000 24:00:00 1\n", bad_time(51)},
      {"minutes and seconds of one digit, and a time of 12 characters",
       head + "GAUGE1 01/01/2000 0:30:0 1\nGAUGE1 01/01/2000 0:45:0 2\n" +
           "GAUGE1 01/01/2000 1:0:0 3\nGAUGE1 01/01/2000 01:15:000000 4\n",
       ""},
      {"a run of times with a sign, read the plain way, and a time of the same width after",
       group("GAUGE1", 2) + signed_times(2, 24) + sample("GAUGE1", 26) + "\n", ""},
      {"flows with exponents beyond the exact powers of ten, in a run",
       group("GAUGE1", 4) +
           flows(4, {"1.6229E+30", "2.6229E+30", "3.6229E+30", "1.6229E-30", "4.6229E+05",
                     "5.6229E+30", "-9.9999E+36", "-1.0000E+37", "-1.0001E+37"}),
       too_low(13)},
      {"flows with mantissas of 20 digits, in a run",
       group("GAUGE1", 4) + flows(4, {"12345678901234567890", "22345678901234567890",
                                      "0.2345678901234567890", "32345678901234567890"}),
       ""},
      // What a kernel remembers starts as something no line can match: each
      // row meets it on the first line a kernel reads in full, after lines
      // of a site not asked for, or on the third line of the file, the first
      // a kernel reads at all (the first two are read the plain way: the
      // read buffer is filled by the first, and the kernel found nothing to
      // take before it).
      {"64 columns of one item, after lines of a site not asked for",
       group("A", 2) + std::string(64, 'Q') + "\n" + group("A", 1, 2), insufficient(3)},
      {"64 columns of one item padded with blanks, after a site not asked for",
       group("A", 2) + padded(std::string(64, 'Q'), 70), insufficient(3)},
      {"64 columns of one item and CR LF, after a site not asked for",
       group("A", 2) + std::string(64, 'Q') + "\r\n", insufficient(3)},
      {"64 columns of one item, after lines of a site asked for",
       group("GAUGE1", 2) + std::string(64, 'Q') + "\n", insufficient(3)},
      {"a time with NUL bytes for separators, after a site not asked for",
       group("A", 2) + nul_time("GAUGE1"), bad_time(3)},
      {"a time with NUL bytes for separators, after lines of its site",
       group("GAUGE1", 2) + nul_time("GAUGE1"), bad_time(3)},
      {"a date of NUL bytes, first read by a kernel",
       group("A", 2) + "GAUGE1 " + std::string(10, '\0') + " 00:00:00 1\n", bad_date(3)},
      {"a time and flow of NUL bytes, first read by a kernel",
       group("GAUGE1", 2) + "GAUGE1 01/01/2000 " + std::string(8, '\0') + " " +
           std::string(1, '\0') + "\n",
       bad_time(3)},
      {"a flow of NUL bytes, first read by a kernel",
       group("A", 2) + "GAUGE1 01/01/2000 00:00:00 " + std::string(3, '\0') + "\n", unreadable(3)},
      {"an identifier of one NUL byte, first read by a kernel",
       group("A", 2) + std::string(1, '\0') + " 01/01/2000 00:00:00 1\n" + group("GAUGE1", 2), ""},
      {"a sample at midnight of 1 January 1970, first read by a kernel",
       group("A", 2) + "GAUGE1 01/01/1970 00:00:00 1\n" + group("GAUGE1", 2), ""},
  };
  // Labels run row-1, row-2 and so on in table order. A kept file is named after that label.
  int row_number = 0;
  for (const Row& row : rows) {
    Outcome plain;
    const Trial trial{row.text, requests};
    // EXPECT rather than ASSERT, so every row is tried even after one fails.
    EXPECT_EQ(compare(trial, "row-" + std::to_string(++row_number), &plain), "") << row.what;
    // An empty expected message means the plain reading must complete the run.
    EXPECT_EQ(plain.message, row.message) << row.what;
  }
}

// A group may hold MAXSAMP usable samples; any further line ends the run,
// a plain one or one marked x. So too for a group that a kernel started
// after the samples of groups it closed, which stay in the table until the
// group rules have them.
TEST_F(ScanPaths, AgreeAtTheSampleLimit) {
  // MAXSAMP plain lines of GAUGE1 fill one group to the limit. The sample at step MAXSAMP added
  // after them is one past it.
  const std::string full = group("GAUGE1", MAXSAMP);
  // The run is tried with nothing before the full group, and with a one-sample GAUGE1 group and a
  // three-sample BORE1 group first, so the full group is a second GAUGE1 group.
  const std::string before[] = {"", group("GAUGE1", 1) + group("BORE1", 3)};
  for (const std::string& earlier : before) {
    // The extra line is either plain or marked x. Both kinds must end the run with the same
    // message.
    for (const char* further : {"", " x"}) {
      const Trial trial{earlier + full + sample("GAUGE1", MAXSAMP) + further + "\n",
                        {request_on("GAUGE1", NEW_YEAR_2000, NEW_YEAR_2000 + DAY),
                         request_on("BORE1", NEW_YEAR_2000, NEW_YEAR_2000 + DAY)}};
      Outcome plain;
      // All four trials share one label, so the streamed mark and earlier.size() tell which
      // combination failed.
      EXPECT_EQ(compare(trial, "sample-limit", &plain), "") << further << earlier.size();
      EXPECT_EQ(plain.message,
                " Too many samples for site GAUGE1. Increase MAXSAMP and re-compile program.")
          << further << earlier.size();
    }
  }
}

}  // namespace
}  // namespace teklind

namespace teklind {
namespace {

// --- the group rules and their warnings, one row each ------------------------

TEST_F(ScanPaths, KeepTheGroupRulesAndWarnOfWhatTheyHide) {
  // Every request asks for the volume from 0:00 to 3:00 on 1 January 2000.
  const auto line = [](std::string_view site, std::string_view time, std::string_view rest) {
    // Every line is dated 01/01/2000. `rest` is the value, with " x" appended when the line is
    // marked.
    return std::string(site) + " 01/01/2000 " + std::string(time) + " " + std::string(rest) + "\n";
  };
  const auto steady = [&](std::string_view site) {
    // Two samples of 1, at 0:00 and 3:00. Over the three-hour request they give STEADY.
    return line(site, "00:00:00", "1") + line(site, "03:00:00", "1");
  };
  // The warning expected for the sample on line `at` when its time is earlier than the line before
  // it.
  const auto back = [](std::string_view site, int at) {
    return "teklind: warning: sample of site " + std::string(site) + " at line " +
           std::to_string(at) + " of sites.txt is earlier than the one before it\n";
  };
  // The warning that names how many separate groups a site has and the first line of the last one.
  const auto groups = [](std::string_view site, int count, int last) {
    return "teklind: warning: site " + std::string(site) + " is in " + std::to_string(count) +
           " separate groups of sites.txt; only the last, from line " + std::to_string(last) +
           ", counts\n";
  };
  // 1 unit a second times 10800 seconds.
  const double STEADY = 10800;  // one unit a second for three hours
  struct Row {
    const char* what;
    std::string text;
    std::vector<std::string> sites;  // requested, in dates-file order
    std::vector<double> results;
    std::string warnings;
  };
  const std::vector<Row> rows = {
      {"samples going back in time: the volume as the file gives it, and a word",
       line("A", "00:00:00", "1") + line("A", "02:00:00", "10") + line("A", "01:00:00", "100") +
           line("A", "03:00:00", "1"),
       {"A"},
       {205200},
       back("A", 3)},
      {"back in time across a date",
       line("A", "00:00:00", "1") + "A 31/12/1999 23:00:00 1\n" + line("A", "03:00:00", "1"),
       {"A"},
       {STEADY},
       back("A", 2)},
      {"a sample at the time of the one before it is not earlier",
       line("A", "00:00:00", "1") + line("A", "01:00:00", "1") + line("A", "01:00:00", "1") +
           line("A", "03:00:00", "1"),
       {"A"},
       {STEADY},
       ""},
      {"a line marked x is no sample, earlier or not",
       line("A", "00:00:00", "1") + line("A", "03:00:00", "1") + line("A", "01:00:00", "5 x"),
       {"A"},
       {STEADY},
       ""},
      {"a site no request names is not read, so not warned of",
       line("B", "02:00:00", "1") + line("B", "01:00:00", "1") + steady("A"),
       {"A"},
       {STEADY},
       ""},
      {"the last of two groups counts, and the site is named",
       line("A", "00:00:00", "9") + line("A", "03:00:00", "9") + steady("B") + steady("A"),
       {"A", "B"},
       {STEADY, STEADY},
       groups("A", 2, 5)},
      {"a last group of lines all marked x leaves no usable samples",
       steady("A") + line("B", "00:00:00", "1") + line("A", "00:00:00", "1 x"),
       {"A"},
       {NO_USABLE_SAMPLES},
       groups("A", 2, 4)},
      {"a last group of one sample gives what one sample gives",
       steady("A") + steady("B") + line("A", "00:00:00", "1"),
       {"A"},
       {SECOND_TIME_TOO_LATE},
       groups("A", 2, 5)},
      {"a group of one sample is replaced by a later group",
       line("A", "00:00:00", "1") + steady("B") + steady("A"),
       {"A"},
       {STEADY},
       groups("A", 2, 4)},
      {"the same site in another case continues its group",
       line("a", "00:00:00", "1") + "\n" + line("A", "03:00:00", "1"),
       {"A"},
       {STEADY},
       ""},
      {"a site that is not in the file", steady("A"), {"C"}, {NOT_IN_SITE_SAMPLE_FILE}, ""},
      {"a few sites named one by one, then their count",
       steady("A") + steady("B") + steady("C") + steady("D") + steady("A") + steady("B") +
           steady("C") + steady("D"),
       {"D", "C", "B", "A"},
       {STEADY, STEADY, STEADY, STEADY},
       groups("D", 2, 15) + groups("C", 2, 13) + groups("B", 2, 11) +
           "teklind: warning: 4 requested sites in all are in more than one group; the first 3 "
           "are shown\n"},
      {"a few samples named one by one, then their count",
       line("A", "00:00:00", "1") + line("A", "02:00:00", "1") + line("A", "01:00:00", "1") +
           line("A", "02:00:00", "1") + line("A", "01:00:00", "1") + line("A", "02:00:00", "1") +
           line("A", "01:00:00", "1") + line("A", "02:00:00", "1") + line("A", "01:00:00", "1") +
           line("A", "03:00:00", "1"),
       {"A"},
       {STEADY},
       back("A", 3) + back("A", 5) + back("A", 7) +
           "teklind: warning: 4 samples in all are earlier than the one before them; the first "
           "3 are shown\n"},
  };
  // Each listed site becomes a request for 0:00 to 3:00 in the order given, the order the warnings
  // above follow.
  for (const Row& row : rows) {
    // Only the text and requests are set; the factor and the order keep Trial's defaults.
    Trial trial{row.text, {}};
    for (const std::string& site : row.sites) {
      trial.requests.push_back(request_on(site, NEW_YEAR_2000, NEW_YEAR_2000 + 3 * 3600));
    }
    Outcome plain;
    EXPECT_EQ(compare(trial, "rules", &plain), "") << row.what;
    std::vector<double> results;
    // The bits are turned back into doubles so markers such as NO_USABLE_SAMPLES compare by value.
    // EXPECT_EQ on vectors of doubles compares exactly.
    for (const std::uint64_t bits : plain.results) results.push_back(std::bit_cast<double>(bits));
    EXPECT_EQ(results, row.results) << row.what;
    // Warnings must reach err exactly as listed, in order, while out stays empty.
    EXPECT_EQ(plain.err, row.warnings) << row.what;
    EXPECT_EQ(plain.out, "") << row.what;
  }
}

}  // namespace
}  // namespace teklind

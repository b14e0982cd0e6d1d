/*
 * Tests read_all on delimited files. One table reads the same three samples from four agency
 * layouts, then qualifier codes, times without offsets and the fault texts of bad files are
 * checked. A moment is the time as written, with its offset kept apart in zone_minutes, and each
 * fault starts with the file line it comes from.
 */
#include <gtest/gtest.h>

#include <string>

#include "download/read_all.h"

namespace teklind::download {
namespace {

// 2023 starts 19 358 days after 1970-01-01, and 16 November is its 320th day: 19 358 + 319.
constexpr std::int32_t NOV_16_2023 = 19677;  // days from 1970-01-01

TEST(DelimitedReader, SeparatorsQuotesOffsetsAndNoDataRows) {
  struct Case {
    std::string file;
    Choices choices;
  };
  // The same three samples in the forms agencies publish them.
  const Case cases[] = {
      {"Timestamp;Value;Quality\n"
       "2023-11-16T12:00:00.000+12:00;0.0;GOOD\n"
       "2023-11-16T12:15:00.000+12:00;;MISSING\n"
       "2023-11-16T12:30:00.000+12:00;1.5;GOOD\n",
       {.site = "NZ1"}},
      {"\xEF\xBB\xBF# exported\r\n#\r\n\"ID\",\"Date\",\"Value\"\r\n"
       "nz1,\"2023-11-16T12:00:00+12:00\",0.0\r\n"
       "nz1,2023-11-16T12:15+1200,\"n/a\"\r\n"
       "nz1,2023-11-16 12:30:00+12,\"1.5\"\r\n",
       {}},
      {"#station\tdateTime\tvalue\n"
       "NZ1\t2023-11-16 12:00:00+12:00\t0\n"
       "NZ1\t2023-11-16 12:15:00+12:00\tEqp\n"
       "NZ1\t2023-11-16 12:30:00+12:00\t1.5\n",
       {}},
      {"when,flow,place\n"
       "2023-11-16T12:00:00+12:00,0,NZ1\n"
       "2023-11-16T12:15:00+12:00,,NZ1\n"
       "2023-11-16T12:30:00+12:00,1.5,NZ1\n",
       {.flow_column = "flow", .time_column = "WHEN", .site_column = "place"}},
  };
  // The first layout has no site column and takes NZ1 from the choices. The second has a byte
  // order mark, comment lines, CR LF, quoted fields, a lower-case site and the offsets +1200 and
  // +12. The third has a header row that starts with #. The fourth has its columns chosen by name,
  // with WHEN in another case.
  for (const Case& c : cases) {
    const ReadAll all = read_all(Form::delimited, c.file, c.choices);
    EXPECT_EQ(fault_text(all), "") << c.file;
    ASSERT_EQ(all.samples.size(), 3U) << c.file;
    for (std::size_t k = 0; k < 3; ++k) {
      const ReadSample& sample = all.samples[k];
      EXPECT_EQ(sample.site == "NZ1" || sample.site == "nz1", true) << c.file;
      // 12:00 at +12:00 stays 43200 seconds into 16 November rather than moving to midnight UTC,
      // and each row adds 900 seconds. The middle row of each layout holds no flow, so it alone is
      // unusable.
      EXPECT_EQ(sample.moment, (Moment{NOV_16_2023, 43200 + 900 * static_cast<int>(k)})) << c.file;
      EXPECT_EQ(sample.zone_minutes, 720) << c.file;
      EXPECT_EQ(sample.usable, k != 1) << c.file;
    }
    EXPECT_EQ(all.samples[2].flow, 1.5) << c.file;
  }
}

// A qualifier column under one of the usual names gives each row its code;
// none where the file
// has no such column or where the codes are not asked for.
TEST(DelimitedReader, QualifierColumnsUnderTheUsualNames) {
  struct Case {
    std::string file;
    bool asked;
    std::vector<std::string> codes;
  };
  // read_codes gives one string for each row: the qualifier code, a bar, then the text that stood
  // in place of a flow. So "P|Ice" is qualifier P on a row whose flow reads Ice. Columns named
  // qualifiers, Grade and FLAG are taken as qualifier columns; note is not.
  const Case cases[] = {
      {"site,datetime,value,qualifiers\nA,2023-11-16T12:00,1,\"P,e\"\nA,2023-11-16T12:15,Ice,P\n",
       true,
       {"P,e|", "P|Ice"}},
      {"Timestamp;Value;Grade;Site\n2023-11-16T12:00;1;50;A\n2023-11-16T12:15;;-1;A\n",
       true,
       {"50|", "-1|"}},
      {"id\tdate\tvalue\tFLAG\nA\t2023-11-16 12:00\t1\tE\n", true, {"E|"}},
      {"id,date,value,note\nA,2023-11-16T12:00,1,E\n", true, {"|"}},
      {"id,date,value,flag\nA,2023-11-16T12:00,1,E\n", false, {"|"}},
      // A row that ends before its qualifier column has none.
      {"id,date,value,flag\nA,2023-11-16T12:00,1\n", true, {"|"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_codes(Form::delimited, c.file, {.report_marks = c.asked}), c.codes) << c.file;
  }
}

TEST(DelimitedReader, TimesWithoutOffsetsAreTakenAsWritten) {
  const ReadAll all = read_all(
      Form::delimited, "site,datetime,value\nA,2023-11-16 00:00,1\nA,2023-11-16T23:59:59Z,2\n");
  EXPECT_EQ(fault_text(all), "");
  ASSERT_EQ(all.samples.size(), 2U);
  // With no offset written the zone is unknown, not UTC; a Z gives 0.
  EXPECT_EQ(all.samples[0].zone_minutes, std::nullopt);
  EXPECT_EQ(all.samples[1].zone_minutes, 0);
  EXPECT_EQ(all.samples[1].moment, (Moment{NOV_16_2023, 86399}));
}

TEST(DelimitedReader, FaultsNameTheLineAndWhatToDo) {
  struct Case {
    std::string file;
    Choices choices;
    std::string fault;
  };
  const Case cases[] = {
      {"# only comments\n",
       {},
       "1: no header row naming a time column was found; name the time column with "
       "--time-column, or give --form"},
      {"site,when,value\nA,2023-11-16 00:00,1\n",
       {},
       "1: no time column among site, when, value; choose one with --time-column"},
      {"site,date,time,value\n",
       {},
       "1: 2 time columns (date, time); choose one with --time-column"},
      {"timestamp,value\n2023-11-16 00:00,1\n",
       {},
       "1: no site column among timestamp, value; choose one with --site-column, or give the "
       "site with --site"},
      {"timestamp,value,quality\n",
       {.flow_column = "discharge"},
       "1: no flow column among timestamp, value, quality; choose one with --flow-column"},
      {"site,timestamp,value\nA,2023-11-16,1\n",
       {},
       "2: holds daily values (a date with no time), which are means over a day, not samples at "
       "an instant; download instantaneous values instead"},
      {"site,timestamp,value\nA,16/11/2023 00:00,1\n",
       {},
       "2: time 16/11/2023 00:00 is not written yyyy-mm-dd hh:mm:ss (or with T between, or "
       "hh:mm)"},
      {"site,timestamp,value\nA,2023-11-16T00:00+25:00,1\n",
       {},
       "2: time 2023-11-16T00:00+25:00 has an offset other than Z, +hh:mm, +hhmm or +hh within "
       "18 hours"},
      {"site,timestamp,value\nABCDEFGHIJK,2023-11-16 00:00,1\n",
       {},
       "2: site identifier ABCDEFGHIJK is longer than 10 characters"},
      {"site,timestamp,value\nA\n", {}, "2: holds 1 fields where the header row names 2 or more"},
      {"site,timestamp,value\n\"A,2023-11-16 00:00,1\n", {}, "2: a quote is not closed"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fault_text(read_all(Form::delimited, c.file, c.choices)), c.fault);
  }
}

}  // namespace
}  // namespace teklind::download

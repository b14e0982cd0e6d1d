/*
 * Tests the RDB reader through the read_all and read_codes helpers, which run a reader over a text
 * to its end. Each sample comes back as a ReadSample holding its site, its moment as days and
 * seconds, its zone offset in minutes, its flow and usable flag, and its line in the text.
 * Readings that stop early are compared as the text of fault_text, the fault's line and message
 * joined by ": ". The cases cover several blocks in one file, the choice of flow column, no-data
 * rows, qualifier codes, and each fault a header or row can raise.
 */
#include <gtest/gtest.h>

#include <string>

#include "download/read_all.h"

namespace teklind::download {
namespace {

constexpr std::int32_t NOV_6_2016 = 17111;  // days from 1970-01-01

// Two sites, each in a block of its own with its own column names, across
// the end of daylight saving time; no-data rows of each kind.
const std::string TWO_SITES =
    "# U.S. Geological Survey\n"
    "# Data for the following 2 site(s) are contained in this file\n"
    "#\n"
    "# Data provided for site 01646500\n"
    "agency_cd\tsite_no\tdatetime\ttz_cd\t121813_00060\t121813_00060_cd\n"
    "5s\t15s\t20d\t6s\t14n\t10s\n"
    "USGS\t01646500\t2016-11-06 01:30\tEDT\t100\tP\n"
    "USGS\t01646500\t2016-11-06 01:45\tEDT\tIce\tP\n"
    "USGS\t01646500\t2016-11-06 01:00\tEST\t\t\n"
    "USGS\t01646500\t2016-11-06 01:15\tEST\t***\tP\n"
    "USGS\t01646500\t2016-11-06 01:30\tEST\t102.5\tA e\n"
    "#\n"
    "# Data provided for site 09512500\n"
    "agency_cd\tsite_no\tdatetime\ttz_cd\t121820_00060\t121820_00060_cd\t121821_00065\n"
    "5s\t15s\t20d\t6s\t14n\t10s\t14n\n"
    "USGS\t09512500\t2016-11-06 00:00\tMST\t1.0\tP\t2.5\n";

TEST(RdbReader, BlocksZonesAndNoDataRows) {
  const ReadAll all = read_all(Form::rdb, TWO_SITES);
  EXPECT_EQ(fault_text(all), "");
  // MST gives -420 minutes, and 00:00 gives second 0 of the same day.
  const std::vector<ReadSample> expected = {
      {"01646500", {NOV_6_2016, 5400}, -240, 100, true, 7},
      {"01646500", {NOV_6_2016, 6300}, -240, 0, false, 8},
      {"01646500", {NOV_6_2016, 3600}, -300, 0, false, 9},
      {"01646500", {NOV_6_2016, 4500}, -300, 0, false, 10},
      {"01646500", {NOV_6_2016, 5400}, -300, 102.5, true, 11},
      {"09512500", {NOV_6_2016, 0}, -420, 1.0, true, 16},
  };
  EXPECT_EQ(all.samples, expected);
}

// The qualifier codes are those of the flow column's _cd column, and a row
// without a flow says what it held, only where asked for; a flow column
// with no _cd column beside it gives no codes.
TEST(RdbReader, QualifierCodesOfTheFlowColumn) {
  // With report_marks, a usable row gives its code and nothing after '|', while an unusable one
  // adds what its flow field held ("Ice", "***"). A row whose code and flow are both empty gives
  // just "|".
  const std::vector<std::string> asked = {"P|", "P|Ice", "|", "P|***", "A e|", "P|"};
  EXPECT_EQ(read_codes(Form::rdb, TWO_SITES, {.report_marks = true}), asked);
  // Without report_marks, neither the qualifier nor the no-flow text is reported, so every row
  // reads "|".
  const std::vector<std::string> not_asked = {"|", "|", "|", "|", "|", "|"};
  EXPECT_EQ(read_codes(Form::rdb, TWO_SITES, {}), not_asked);
  // A stage column with no _cd column beside it.
  const std::string block =
      "site_no\tdatetime\ttz_cd\t5_00060\t5_00060_cd\t6_00065\n5s\t20d\t6s\t14n\t10s\t14n\n"
      "X\t2016-11-06 00:00\tMST\t1\tA:e\t2\n";
  // By default the 00060 column is read, and the _cd beside it supplies "A:e".
  EXPECT_EQ(read_codes(Form::rdb, block, {.report_marks = true}), std::vector<std::string>{"A:e|"});
  // With 00065 chosen, no _cd column follows it, so the qualifier is empty even though 00060 has
  // one.
  EXPECT_EQ(read_codes(Form::rdb, block, {.flow_column = "00065", .report_marks = true}),
            std::vector<std::string>{"|"});
}

// Only the first block gets a 00065 column, and only its first row gets a value there. Choosing
// 00065 must then pick that column in each block by its own header, not by its position in the
// first block.
TEST(RdbReader, ParameterCodeChoosesTheColumnOfEveryBlock) {
  std::string file = TWO_SITES;
  // The first block gets a stage column too.
  const std::string first_header = "121813_00060\t121813_00060_cd\n";
  file.replace(file.find(first_header), first_header.size(),
               "121813_00060\t121813_00060_cd\t121814_00065\n");
  // This pattern first matches the first block's format row, since the second block's format row
  // continues with "\t14n" after "10s". Its length of 8 covers the three-letter codes, the tab and
  // the newline.
  file.replace(file.find("14n\t10s\n"), 8, "14n\t10s\t14n\n");
  const std::string first_row = "EDT\t100\tP\n";
  file.replace(file.find(first_row), first_row.size(), "EDT\t100\tP\t7.25\n");
  // No fault is expected: a row that ends before the chosen column is read as a row without a
  // flow.
  const ReadAll all = read_all(Form::rdb, file, {.flow_column = "00065"});
  EXPECT_EQ(fault_text(all), "");
  ASSERT_EQ(all.samples.size(), 6U);
  EXPECT_EQ(all.samples[0].flow, 7.25);
  EXPECT_FALSE(all.samples[1].usable);  // a row with no field there
  // The sixth sample is the second block's row, whose 00065 field holds 2.5.
  EXPECT_EQ(all.samples[5].flow, 2.5);
}

TEST(RdbReader, HeaderWithoutCommentsOpensABlock) {
  const ReadAll all = read_all(Form::rdb,
                               "site_no\tdatetime\tX_00060\r\n10s\t20d\t14n\r\n"
                               "A1\t2016-11-06 00:00\t1\r\n"
                               "site_no\tdatetime\tY_00060\r\n10s\t20d\t14n\r\n"
                               "B2\t2016-11-06 00:00:30\t2\r\n");
  EXPECT_EQ(fault_text(all), "");
  const std::vector<ReadSample> expected = {
      {"A1", {NOV_6_2016, 0}, std::nullopt, 1, true, 3},
      {"B2", {NOV_6_2016, 30}, std::nullopt, 2, true, 6},
  };
  EXPECT_EQ(all.samples, expected);
}

TEST(RdbReader, FaultsNameTheLineAndWhatToDo) {
  const std::string header =
      "agency_cd\tsite_no\tdatetime\ttz_cd\t01_00060\n5s\t15s\t20d\t6s\t14n\n";
  struct Case {
    std::string file;
    Choices choices;
    std::string fault;
  };
  // The cases cover too many or no flow columns, missing time and site columns, an unknown zone
  // code, a site of 11 characters, a date with no time, a fractional second, a short row, and a
  // header with no format row after it. A format row longer than its header does not hide a
  // missing time column.
  const Case cases[] = {
      {"agency_cd\tsite_no\tdatetime\t01_00060\t02_00060\n5s\t15s\t20d\t14n\t14n\n",
       {},
       "1: 2 flow columns (01_00060, 02_00060); choose one with --flow-column"},
      {"agency_cd\tsite_no\tdatetime\n5s\t15s\t20d\n",
       {},
       "1: no flow column among agency_cd, site_no, datetime; choose one with --flow-column"},
      {"agency_cd\tsite_no\tdate\t01_00060\n5s\t15s\t20d\t14n\n",
       {},
       "1: no time column among agency_cd, site_no, date, 01_00060; choose one with "
       "--time-column"},
      {"agency_cd\tdatetime\t01_00060\n5s\t20d\t14n\n",
       {},
       "1: no site column among agency_cd, datetime, 01_00060; choose one with --site-column, "
       "or give the site with --site"},
      {header + "USGS\t1\t2016-11-06 00:00\tAST\t1\n",
       {},
       "3: zone code 'AST' is none of EST, EDT, CST, CDT, MST, MDT, PST, PDT, AKST, AKDT, HST, "
       "UTC and GMT; give the file's zone with --zone"},
      {header + "USGS\t12345678901\t2016-11-06 00:00\tEST\t1\n",
       {},
       "3: site identifier 12345678901 is longer than 10 characters"},
      {header + "USGS\t1\t2016-11-06\tEST\t1\n",
       {},
       "3: holds daily values (a date with no time), which are means over a day, not samples "
       "at an instant; download instantaneous values instead"},
      {header + "USGS\t1\t2016-11-06 00:00:00.5\tEST\t1\n",
       {},
       "3: time 2016-11-06 00:00:00.5 has a fraction of a second, which the samples cannot "
       "hold"},
      {header + "USGS\t1\t2016-11-06 00:00\n",
       {},
       "3: holds 3 tab-separated fields where the header row of line 1 names 4 or more"},
      {"agency_cd\tsite_no\n5s\t15s\t20d\n",
       {},
       "1: no time column among agency_cd, site_no; "
       "choose one with --time-column"},
      {"agency_cd\tsite_no\tdatetime\t01_00060\nUSGS\t1\t2016-11-06 00:00\t1\n",
       {},
       "2: the header row of line 1 is not followed by a format row (5s 15s 20d ...), as RDB "
       "files have; give --form delimited for another file"},
  };
  // Each case supplies its own choices, all empty here, so the default column detection is what is
  // being tested.
  for (const Case& c : cases)
    EXPECT_EQ(fault_text(read_all(Form::rdb, c.file, c.choices)), c.fault);
}

// The site from the choices stands in for a site column, so a file with only a time and a flow
// column reads without a fault.
TEST(RdbReader, SiteGivenForAFileWithNoSiteColumn) {
  const ReadAll all =
      read_all(Form::rdb, "datetime\t01_00060\n20d\t14n\n2016-11-06 00:00\t4\n", {.site = "B12"});
  EXPECT_EQ(fault_text(all), "");
  ASSERT_EQ(all.samples.size(), 1U);
  EXPECT_EQ(all.samples[0].site, "B12");
}

}  // namespace
}  // namespace teklind::download

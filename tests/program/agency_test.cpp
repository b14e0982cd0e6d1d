// Downloads read as they come, through the built program: the real RDB
// file of examples/agency, several sites across the end of daylight saving
// time in each form, ISO requests, the run's zone, and the faults.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace teklind {
namespace {

using testing::ProgramRun;
using testing::ProgramSetup;

const std::string SETTINGS = "date = dd/mm/yyyy\n";
const std::string OLD_VOLUMES = "the volumes of the run before\n";

std::string example(const std::string& name) {
  std::ifstream in(std::filesystem::path(TEKLIND_TEST_EXAMPLES_DIR) / "agency" / name,
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ProgramRun run(const std::string& flows, const std::string& dates,
               const std::vector<std::string>& more = {}, const std::string& settings = SETTINGS) {
  ProgramSetup setup;
  setup.files = {{"settings.fig", settings},
                 {"flows.txt", flows},
                 {"dates.txt", dates},
                 {"volumes.txt", OLD_VOLUMES}};
  setup.args = {"-u", "s", "-d", "dates.txt", "-o", "volumes.txt", "flows.txt"};
  setup.args.insert(setup.args.end(), more.begin(), more.end());
  return testing::run_program(setup);
}

// The volume of each line of a volume file, as written.
std::vector<std::string> volumes(const std::string& file) {
  std::vector<std::string> result;
  std::istringstream lines(file);
  for (std::string line; std::getline(lines, line);) {
    std::string volume = line.substr(59);
    volume.erase(volume.find_last_not_of(" \r") + 1);
    volume.erase(0, volume.find_first_not_of(' '));
    result.push_back(volume);
  }
  return result;
}

TEST(AgencyFiles, RealRdbDownloadAsItComes) {
  const ProgramRun first = run(example("usgs-09512500-15min.rdb"), example("dates.txt"));
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "teklind: times are read and written in UTC-07:00 (MST)\n");
  // The first day by the trapezoid rule over its 97 samples, worked apart
  // from the program; an ISO request and a native one alike.
  EXPECT_EQ(first.files.at("volumes.txt"),
            " 09512500  2016-05-09  00:00:00    2016-05-10  00:00:00      89397.00"
            "                    \r\n"
            " 09512500  09/05/2016  00:00:00    10/05/2016  00:00:00      89397.00"
            "                    \r\n"
            " 09512500  2016-05-09  00:00:00    2016-05-15  17:00:00      457672.5"
            "                    \r\n");

  // On UTC the same moments of the last request are written otherwise, and
  // the first requests move seven hours earlier than the first sample.
  const ProgramRun utc =
      run(example("usgs-09512500-15min.rdb"), example("dates.txt"), {"--zone", "UTC"});
  EXPECT_EQ(utc.status, 0) << utc.err;
  EXPECT_EQ(utc.err, "teklind: times are read and written in UTC\n");
  EXPECT_EQ(volumes(utc.files.at("volumes.txt")),
            (std::vector<std::string>{"first_date/time_too_early", "first_date/time_too_early",
                                      "457672.5"}));
  EXPECT_NE(utc.files.at("volumes.txt").find("2016-05-09  07:00:00    2016-05-16  00:00:00"),
            std::string::npos);
}

// The file's header gives its flow unit: volumes convert without naming
// it, and naming it alike changes nothing.
TEST(AgencyFiles, TheFlowUnitTheFileGivesConvertsItsVolumes) {
  for (const std::vector<std::string>& more :
       {std::vector<std::string>{"--flow-unit", "cfs", "--volume-unit", "acre-ft"},
        {"--flow-unit", "CFS", "--volume-unit", "ft3"}}) {
    const ProgramRun converted =
        run(example("usgs-09512500-15min.rdb"), example("dates.txt"), more);
    EXPECT_EQ(converted.status, 0) << converted.err;
    // 89397 ft3 is 89397 / 43560 = 2.0522727 acre-feet.
    EXPECT_EQ(volumes(converted.files.at("volumes.txt")).at(0),
              more[3] == "acre-ft" ? "2.052273" : "89397.00");
  }
}

// Two sites at a flow of 1 and 2 cubic feet per second through the night
// daylight saving time ends (6 November 2016): each hour has its samples,
// and the hour from 01:00 comes twice on the wall clock.
std::string rdb_two_sites() {
  std::string file =
      "# U.S. Geological Survey\n#\n# Data provided for site 01646500\n"
      "agency_cd\tsite_no\tdatetime\ttz_cd\t121813_00060\t121813_00060_cd\n"
      "5s\t15s\t20d\t6s\t14n\t10s\n";
  const char* const night[] = {
      "2016-11-05 23:00\tEDT", "2016-11-06 00:00\tEDT", "2016-11-06 01:00\tEDT",
      "2016-11-06 01:30\tEDT", "2016-11-06 01:00\tEST", "2016-11-06 01:30\tEST",
      "2016-11-06 02:00\tEST", "2016-11-07 00:00\tEST", "2016-11-07 01:00\tEST"};
  for (const char* at : night) file += std::string("USGS\t01646500\t") + at + "\t1.0\tP\n";
  file +=
      "#\n# Data provided for site 01646000\n"
      "agency_cd\tsite_no\tdatetime\ttz_cd\t121820_00060\t121820_00060_cd\n"
      "5s\t15s\t20d\t6s\t14n\t10s\n";
  for (const char* at : night) file += std::string("USGS\t01646000\t") + at + "\t2\tP\n";
  // A no-data row changes nothing.
  file += "USGS\t01646000\t2016-11-07 02:00\tEST\tIce\tP\n";
  return file;
}

// The same samples as a delimited file with offsets.
std::string delimited_two_sites(char separator) {
  std::string file = std::string("site_no") + separator + "dateTime" + separator + "value\r\n";
  const char* const night[] = {
      "2016-11-05T23:00:00-04:00", "2016-11-06T00:00:00-04:00", "2016-11-06T01:00:00-04:00",
      "2016-11-06T01:30:00-04:00", "2016-11-06T01:00:00-05:00", "2016-11-06T01:30:00-05:00",
      "2016-11-06T02:00:00-05:00", "2016-11-07T00:00:00-05:00", "2016-11-07T01:00:00-05:00"};
  for (const char* site : {"01646500", "01646000"}) {
    for (const char* at : night) {
      file += std::string(site) + separator + at + separator + (site[5] == '5' ? "1.0" : "\"2\"") +
              "\r\n";
    }
  }
  return "\xEF\xBB\xBF" + file;
}

TEST(AgencyFiles, EndOfDaylightSavingTimeIntegratesTwentyFiveHours) {
  // Midnight EDT to midnight EST is 25 hours: 90000 s at 1 cfs. Requests
  // in each form: on the run's clock (EST), with an offset, native.
  const std::string dates =
      "01646500 2016-11-05 23:00 2016-11-07 00:00\n"
      "01646500 2016-11-06T00:00-04:00 2016-11-07T05:00Z\n"
      "01646000 05/11/2016 23:00:00 07/11/2016 00:00:00\n"
      "01646000 2016-11-06T01:00-04:00 2016-11-06 01:00\n";
  const std::vector<std::string> expected = {"90000.00", "90000.00", "180000.0", "7200.000"};
  // An RDB file runs on the standard time of its first code; a file of
  // offsets on its first offset, unless the run's zone is named.
  const std::string est_line = "teklind: times are read and written in UTC-05:00 (EST)\n";
  const ProgramRun rdb = run(rdb_two_sites(), dates);
  EXPECT_EQ(rdb.status, 0) << rdb.err;
  EXPECT_EQ(rdb.err, est_line);
  EXPECT_EQ(volumes(rdb.files.at("volumes.txt")), expected);
  for (const std::string& flows : {delimited_two_sites(';'), delimited_two_sites(',')}) {
    const ProgramRun est = run(flows, dates, {"--zone", "EST"});
    EXPECT_EQ(est.status, 0) << est.err;
    EXPECT_EQ(est.err, est_line);
    EXPECT_EQ(volumes(est.files.at("volumes.txt")), expected) << flows;
  }
  EXPECT_EQ(run(delimited_two_sites(';'), "01646500 2016-11-06 00:00 2016-11-07 00:00\n").err,
            "teklind: times are read and written in UTC-04:00\n");

  // On UTC the night is 05:00 to 05:00 the day after.
  const ProgramRun utc = run(rdb_two_sites(),
                             "01646500 2016-11-06T04:00 2016-11-07T05:00\n"
                             "01646000 2016-11-06 05:00:00 2016-11-06 07:00:00\n",
                             {"--zone=UTC"});
  EXPECT_EQ(utc.status, 0) << utc.err;
  EXPECT_EQ(volumes(utc.files.at("volumes.txt")),
            (std::vector<std::string>{"90000.00", "14400.00"}));
}

TEST(AgencyFiles, SettingsKeysAndTheOptionThatWins) {
  const std::string dates = "B12 2016-11-06 00:00 2016-11-06 01:00\n";
  const std::string flows = "when;flow\n2016-11-06T00:00Z;1\n2016-11-06T02:00Z;1\n";
  const std::string keys = SETTINGS + "time_column = WHEN\nflow_column = flow\nsite = b12\n";
  const ProgramRun by_keys = run(flows, dates, {}, keys + "zone = mst\n");
  EXPECT_EQ(by_keys.status, 0) << by_keys.err;
  EXPECT_EQ(by_keys.err, "teklind: times are read and written in UTC-07:00 (MST)\n");
  EXPECT_EQ(volumes(by_keys.files.at("volumes.txt")),
            (std::vector<std::string>{"first_date/time_too_late"}));
  const ProgramRun by_option = run(flows, dates, {"--zone", "Z"}, keys + "zone = mst\n");
  EXPECT_EQ(by_option.err, "teklind: times are read and written in UTC\n");
  EXPECT_EQ(volumes(by_option.files.at("volumes.txt")), (std::vector<std::string>{"3600.000"}));
}

TEST(AgencyFiles, TheDialogueReadsADownloadAsTheOptionsDo) {
  ProgramSetup setup;
  setup.files = {{"settings.fig", SETTINGS + "zone = UTC\n"},
                 {"flows.txt", rdb_two_sites()},
                 {"dates.txt", "01646500 2016-11-06T04:00 2016-11-07T05:00\n"}};
  setup.replies = "flows.txt\ns\ndates.txt\nvolumes.txt\n";
  const ProgramRun dialogue = testing::run_program(setup);
  EXPECT_EQ(dialogue.status, 0);
  EXPECT_EQ(dialogue.err, "teklind: times are read and written in UTC\n");
  EXPECT_TRUE(dialogue.out.ends_with(" - file volumes.txt written ok.\n")) << dialogue.out;
  const ProgramRun options =
      run(rdb_two_sites(), "01646500 2016-11-06T04:00 2016-11-07T05:00\n", {"--zone", "UTC"});
  EXPECT_EQ(dialogue.files.at("volumes.txt"), options.files.at("volumes.txt"));
  EXPECT_EQ(volumes(dialogue.files.at("volumes.txt")), (std::vector<std::string>{"90000.00"}));
}

TEST(AgencyFiles, EachBadInputIsOneLineAndKeepsTheVolumeFile) {
  const std::string header =
      "agency_cd\tsite_no\tdatetime\ttz_cd\t01_00060\n5s\t15s\t20d\t6s\t14n\n";
  const std::string dates = "01646500 2016-11-06 00:00 2016-11-07 00:00\n";
  struct Case {
    std::string flows;
    std::string dates;
    std::vector<std::string> more;
    std::string err;
  };
  // One site, a sample a second from 1 November 2016, one past what a run holds.
  std::string long_download = "site_no,dateTime,value\n";
  for (int second = 0; second <= 100000; ++second) {
    char row[64];
    std::snprintf(row, sizeof row, "01646500,2016-11-%02dT%02d:%02d:%02dZ,1\n", 1 + second / 86400,
                  second / 3600 % 24, second / 60 % 60, second % 60);
    long_download += row;
  }
  const Case cases[] = {
      {long_download,
       dates,
       {},
       "teklind: Line 100002 of site sample file flows.txt: site 01646500 has more than 100000 "
       "usable samples, more than a run holds for one site; download a shorter period (at "
       "15-minute steps, 100000 samples span about 2.8 years).\n"},
      {"agency_cd\tsite_no\tdatetime\t01_00060\t02_00060\n5s\t15s\t20d\t14n\t14n\n",
       dates,
       {},
       "teklind: Line 1 of site sample file flows.txt: 2 flow columns (01_00060, 02_00060); "
       "choose one with --flow-column.\n"},
      {"site,when,value\n1,2016-11-06T00:00Z,1\n",
       dates,
       {},
       "teklind: Line 1 of site sample file flows.txt: no time column among site, when, value; "
       "choose one with --time-column.\n"},
      {header + "USGS\t01646500\t2016-11-06 00:00\tAST\t1\n",
       dates,
       {},
       "teklind: Line 3 of site sample file flows.txt: zone code 'AST' is none of EST, EDT, "
       "CST, CDT, MST, MDT, PST, PDT, AKST, AKDT, HST, UTC and GMT; give the file's zone with "
       "--zone.\n"},
      {header + "USGS\t016465000000\t2016-11-06 00:00\tEST\t1\n",
       dates,
       {},
       "teklind: Line 3 of site sample file flows.txt: site identifier 016465000000 is longer "
       "than 10 characters.\n"},
      {"agency_cd\tsite_no\tdatetime\t01_00060\n5s\t15s\t10d\t14n\nUSGS\t01646500\t2016-11-06\t1\n",
       dates,
       {},
       "teklind: Line 3 of site sample file flows.txt: holds daily values (a date with no "
       "time), which are means over a day, not samples at an instant; download instantaneous "
       "values instead.\n"},
      {"#    01   00060     Discharge, cubic feet per second\n" + header +
           "USGS\t01646500\t2016-11-06 00:00\tEST\t1\n",
       dates,
       {"--flow-unit", "m3/s"},
       "teklind: The site sample file flows.txt gives its flows in cfs, not in m3/s.\n"},
      {header + "USGS\t01646500\t2016-11-06 00:00\tEST\t1\n",
       "01646500 2016-11-06T00:00:00.5 2016-11-07T00:00\n",
       {},
       "teklind: dates.txt: line 1, item 2 '2016-11-06T00:00:00.5': has a fraction of a second, "
       "which the samples cannot hold\n"},
      // 05:30 UTC on the first day of 10000 is past the years a date field holds.
      {header + "USGS\t01646500\t2016-11-06 00:00\tEST\t1\n",
       "01646500 2016-11-06T00:00 9999-12-31T23:30-06:00\n",
       {},
       "teklind: dates.txt: line 1, item 3 '9999-12-31T23:30-06:00': falls outside the years "
       "0000 to 9999 on the run's clock\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun bad = run(c.flows, c.dates, c.more);
    EXPECT_EQ(bad.status, 1) << c.flows;
    EXPECT_EQ(bad.err, c.err) << c.flows;
    EXPECT_EQ(bad.files.at("volumes.txt"), OLD_VOLUMES) << c.flows;
  }
  // Values the options refuse are usage errors.
  for (const std::vector<std::string>& more :
       {std::vector<std::string>{"--zone", "CET"}, {"--form", "csv"}, {"--site", "ABCDEFGHIJK"}}) {
    const ProgramRun usage = run(header, dates, more);
    EXPECT_EQ(usage.status, 64) << more[1];
    EXPECT_EQ(usage.files.at("volumes.txt"), OLD_VOLUMES) << more[1];
  }
}

}  // namespace
}  // namespace teklind

#include "download/samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "download/read_all.h"

namespace teklind::download {
namespace {

TEST(Recognise, FormFromTheFirstLines) {
  struct Case {
    std::string head;
    Form form;
  };
  const Case cases[] = {
      // native files read as today, whatever their site is called
      {"B12 01/03/2001 06:00:00 1.5\n", Form::native},
      {"B12,01/03/2001,06:00:00,1.5\r\n", Form::native},
      {"DATE 01/03/2001 06:00:00 1.5\n", Form::native},
      {"time,01/03/2001,06:00:00,1.5\n", Form::native},
      {"\n\nB12 01/03/2001 06:00:00 1.5 x\n", Form::native},
      {"", Form::native},
      {"site value\n", Form::native},  // no separator: not a header row
      // RDB, with and without comments
      {"# comment\n#\nagency_cd\tsite_no\tdatetime\n5s\t15s\t20d\nUSGS\t1\t2016-05-09 00:00\n",
       Form::rdb},
      {"agency_cd\tsite_no\tdatetime\r\n5s\t15s\t20d\r\n", Form::rdb},
      // delimited with a header row
      {"Timestamp;Value;Quality\n2023-11-16T12:00:00.000+12:00;0.0;GOOD\n", Form::delimited},
      {"ID,Date,Value\n08MF005,2025-10-21T00:00:00Z,1.5\n", Form::delimited},
      {"\"site\",\"dateTime\",\"value\"\n", Form::delimited},
      {"# from the agency\nstation\tdatetime\tvalue\n1\t2016-05-09 00:00\t3\n", Form::delimited},
      {"#Timestamp,Value\n2023-11-16T12:00:00Z,1\n", Form::delimited},
  };
  for (const Case& c : cases) EXPECT_EQ(recognise(c.head), c.form) << c.head;
  // A time column the user names makes a header of a row of other names.
  EXPECT_EQ(recognise("when,01_00060\n"), Form::native);
  EXPECT_EQ(recognise("when,01_00060\n", "when"), Form::delimited);
  // A row of names only is a header row, whose reader then says which
  // column it misses.
  EXPECT_EQ(recognise("site,when,value\n"), Form::delimited);
  EXPECT_EQ(recognise("site,when,1.5\n"), Form::native);
}

TEST(FormNamed, NamesReadBack) {
  for (const Form form : {Form::native, Form::rdb, Form::delimited}) {
    EXPECT_EQ(form_named(form_name(form)), form);
  }
  EXPECT_FALSE(form_named("csv"));
}

}  // namespace
}  // namespace teklind::download

namespace teklind::download {
namespace {

// Damaged downloads: every reading ends, on samples or on a fault that
// names a line of the file, whatever bytes are changed or cut.
TEST(DamagedDownloads, EndOnALineOfTheFile) {
  const std::string files[] = {
      "# "
      "c\nagency_cd\tsite_no\tdatetime\ttz_cd\t01_00060\t01_00060_cd\n5s\t15s\t20d\t6s\t14n\t10s\n"
      "USGS\t1\t2016-11-06 01:30\tEDT\t100\tP\nUSGS\t1\t2016-11-06 01:00\tEST\tIce\tP\n",
      "\"ID\";\"Timestamp\";\"Value\"\r\nA;2023-11-16T12:00:00.000+12:00;0.5\r\n"
      "\"B\";\"2023-11-16 12:15Z\";\"\"\r\n",
  };
  std::mt19937 random(2016);
  const char raw[] = "\t\n\r\";,#-:T Z+0123456789.eE\xEF\xBB\xBF\x00xyz";
  const std::string bytes(raw, sizeof raw - 1);
  for (const std::string& file : files) {
    for (int trial = 0; trial < 3000; ++trial) {
      std::string damaged = file;
      const int changes = 1 + static_cast<int>(random() % 4);
      for (int k = 0; k < changes; ++k) {
        const std::size_t at = random() % damaged.size();
        switch (random() % 3) {
          case 0:
            damaged[at] = bytes[random() % bytes.size()];
            break;
          case 1:
            damaged.erase(at, 1 + random() % 8);
            break;
          default:
            damaged.insert(at, 1, bytes[random() % bytes.size()]);
            break;
        }
        if (damaged.empty()) damaged = "#";
      }
      const auto lines =
          static_cast<std::int64_t>(std::count(damaged.begin(), damaged.end(), '\n')) + 1;
      for (const Form form : {Form::rdb, Form::delimited}) {
        const ReadAll all = read_all(form, damaged);
        if (!all.fault) continue;
        EXPECT_GE(all.fault->line, 0) << damaged;
        EXPECT_LE(all.fault->line, lines) << damaged;
        EXPECT_FALSE(all.fault->what.empty()) << damaged;
      }
      (void)recognise(damaged);
    }
  }
}

}  // namespace
}  // namespace teklind::download

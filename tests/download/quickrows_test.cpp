// Data rows are read in one pass from the line reader's buffer where they
// are plain, and by the full reading otherwise. A quote anywhere in a row
// sends it to the full reading: so each file below is read twice, once as
// it is and once with the first field of every data row quoted (which
// changes no field), and both readings must give the same samples, the
// same lines and the same fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "download/read_all.h"

namespace teklind::download {
namespace {

// Comment lines and empty lines are left as they are.
std::string with_first_field_quoted(const std::string& row, char separator) {
  if (row.starts_with('#') || row == "\n") return row;
  const std::size_t end = std::min(row.find(separator), row.find_first_of("\r\n"));
  if (end == std::string::npos) return "\"" + row + "\"";
  return "\"" + row.substr(0, end) + "\"" + row.substr(end);
}

// The file of `head` and `rows` (each with its line end), read as it is
// and with its rows quoted, must read the same.
void expect_both_readings_alike(Form form, char separator, const std::string& head,
                                const std::vector<std::string>& rows, const Choices& choices = {}) {
  std::string plain = head;
  std::string quoted = head;
  for (const std::string& row : rows) {
    plain += row;
    quoted += with_first_field_quoted(row, separator);
  }
  const ReadAll once = read_all(form, plain, choices);
  const ReadAll full = read_all(form, quoted, choices);
  EXPECT_EQ(fault_text(once), fault_text(full)) << plain;
  EXPECT_EQ(once.samples, full.samples) << plain;
  // And the marks a report draws: qualifier codes and no-data codes.
  Choices marked = choices;
  marked.report_marks = true;
  EXPECT_EQ(read_codes(form, plain, marked), read_codes(form, quoted, marked)) << plain;
}

const std::string RDB_HEAD =
    "# comment\n"
    "agency_cd\tsite_no\tdatetime\ttz_cd\t01_00060\t01_00060_cd\n"
    "5s\t15s\t20d\t6s\t14n\t10s\n";

// Rows that read to a sample, in one file: dates at the ends of months and
// years and on leap days, times with seconds, fractions and offsets, flows
// in every form and none, zone codes written in other ways, sites with
// blanks around them, rows ending early, CR LF, long rows.
const std::vector<std::string> RDB_ROWS = {
    "USGS\tA1\t2016-02-28 23:45\tEST\t1.5\tP\n", "USGS\tA1\t2016-02-29 00:00\tEST\t2.25\tP\n",
    "USGS\tA1\t2016-02-29 00:15\tEST\t2.50\tP\n", "USGS\tA1\t2016-02-29 23:59\tEST\t-0.5\tP\n",
    "USGS\tA1\t2016-03-01 00:00:30\tEST\t12345678.9\tP\n",
    "USGS\tA1\t2016-03-01T00:01:00-05:00\tEST\t5.\tP\n",
    "USGS\tA1\t2016-03-01T00:02:00.000Z\tEST\t.5\tP\n",
    "USGS\tA1\t2016-03-01T00:03:00.000+05:30\tEST\t007\tP\n",
    "USGS\tA1\t2016-03-01T00:04:00+0530\tEST\t1e3\tP\n", "USGS\tA1\t2016-03-01 00:05\tedt\t+2\tP\n",
    "USGS\tA1\t2016-03-01 00:06\t EST \t 3.25 \tP\n", "USGS\t A1 \t2016-03-01 00:07\tEST\tIce\tP\n",
    "USGS\tA1\t2016-03-01 00:08\tEST\t***\t\n", "USGS\tA1\t2016-03-01 00:09\tEST\t\tP\n",
    "USGS\tA1\t2016-03-01 00:10\tEST\n", "USGS\tA1\t2016-03-01 00:11\tEST\t4.75\r\n",
    "USGS\tA1\t2016-03-01 00:12\tEST\t1.2345678901234567\tP\n",
    "USGS\tA1\t2016-03-01 00:13\tEST\t-\tP\n", "USGS\tA1\t2016-03-01 00:14\tEST\t.\tP\n",
    "USGS\tA1\t2016-03-01 00:15\tEST\t9.5\t" + std::string(3900, 'q') + "\n",
    // Cut where the reader keeps no more, past the fields read.
    "USGS\tA1\t2016-03-01 00:16\tEST\t9.5\tP\t" + std::string(5000, 'q') + "\n",
    "USGS\tA12\t2016-03-01 00:17\tEST\t8\tP\n", "USGS\tA1\t2016-03-01 00:18\tUTC\t8\tP\n",
    // Rows like the one before but for what stands where its flow's digits stood.
    "USGS\tA1\t2016-03-01 00:18\tUTC\tx\tP\n", "USGS\tA1\t2016-03-01 00:18\tUTC\t8\tP\n",
    "USGS\tA1\t2016-03-01 00:18\tUTC\t-\tP\n", "USGS\tA1\t2016-03-01 00:18\tUTC\t8.5\tP\n",
    "USGS\tA1\t2016-03-01 00:18\tUTC\t85.\tP\n", "USGS\tA1\t2016-03-01 00:18\tUTC\t8\t5\n",
    "USGS\tA1\t2016-03-01 00:19\tEST\t8\tP\t\"a quote past the fields read\n", "\n",
    "# the next site\n", "USGS\tB2\t2015-12-31 23:59:59\tAKST\t1\tP\n",
    "USGS\tB2\t2016-01-01 00:00\tAKST\t1.000\tP\n",
    "USGS\tB2\t2016-01-01 00:00\tAKST\t1.000\tP",  // no line end at the end of the file
};

TEST(QuickRows, RdbRowsReadAsTheFullReading) {
  expect_both_readings_alike(Form::rdb, '\t', RDB_HEAD, RDB_ROWS);
  // Each row alone, after a plain one whose start it may share.
  const std::string first = "USGS\tA1\t2016-03-01 00:00\tEST\t1\tP\n";
  for (const std::string& row : RDB_ROWS) {
    expect_both_readings_alike(Form::rdb, '\t', RDB_HEAD, {first, row});
  }
}

TEST(QuickRows, RdbRowsRefusedAsByTheFullReading) {
  const std::string first = "USGS\tA1\t2016-03-01 00:00\tEST\t1\tP\n";
  const std::vector<std::string> refused = {
      "USGS\tA1\t2016-03-01 0a:15\tEST\t1\tP\n",
      "USGS\tA1\t2016-03-01 24:00\tEST\t1\tP\n",
      "USGS\tA1\t2016-03-01 00:60\tEST\t1\tP\n",
      "USGS\tA1\t2016-03-01 00:15:60\tEST\t1\tP\n",
      "USGS\tA1\t2016-03-01 00:15:00.5\tEST\t1\tP\n",
      "USGS\tA1\t2016-03-01T00:15:00+19:00\tEST\t1\tP\n",
      "USGS\tA1\t2016-03-01T00:15:00+05:6x\tEST\t1\tP\n",
      "USGS\tA1\t2016-03-01 \tEST\t1\tP\n",
      "USGS\tA1\t2016-03-01 \n",
      "USGS\tA1\t2016-03-01\tEST\t1\tP\n",
      "USGS\tA1\t2016-02-30 00:15\tEST\t1\tP\n",
      "USGS\tA1\t2015-02-29 00:15\tEST\t1\tP\n",
      "USGS\tA1\t2016-03-01 00:15\tAST\t1\tP\n",
      "USGS\tA1\t2016-03-01 00:15\t\t1\tP\n",
      "USGS\tA1234567890\t2016-03-01 00:15\tEST\t1\tP\n",
      "USGS\t\t2016-03-01 00:15\tEST\t1\tP\n",
      "USGS\t   \t2016-03-01 00:15\tEST\t1\tP\n",
      "USGS\tA1\t2016-03-01 00:15\n",
      "USGS\tA1\n",
      "\t\t\t\n",
      "USGS\tA1\t2016-03-01 00:15:00\tEST\t1\tP\nUSGS\tA1\t2016-03-01 00:16\t\t\t1\n",
  };
  for (const std::string& row : refused) {
    expect_both_readings_alike(Form::rdb, '\t', RDB_HEAD, {first, row});
  }
}

TEST(QuickRows, DelimitedRowsReadAsTheFullReading) {
  const std::string head = "site,timestamp,value,quality\n";
  const std::vector<std::string> rows = {
      "G1,2023-12-31T23:45:00+13:00,1.5,GOOD\n",
      "G1,2023-12-31T23:59:59+13:00,1.75,GOOD\n",
      "G1,2024-01-01T00:00:00+13:00,,MISSING\n",
      "G1,2024-02-29T00:00:00-00:00,0.0,GOOD\n",
      "G1,2024-02-29T00:15:00.000-05:00,2,GOOD\n",
      "G1,2024-02-29T00:30:00Z,2,GOOD\n",
      // Times shorter than the one before, with a separator or the next
      // line where that one ended.
      "G1,2024-02-29T00:35,5.5,x\n",
      "G1,2024-02-29T00:36\n",
      "abc,2024-02-29T00:37:00Z,1,GOOD\n",
      "G1,2024-02-29 00:45,2,GOOD\r\n",
      "G1,2024-02-29T01:00+0100,2\n",
      "G1,2024-02-29T01:15:00+14:00\n",
      "G1,2024-02-29T01:30:00+14:00,n/a,BAD\n",
      "G1 ,2024-02-29T01:45:00+14:00, 7 ,GOOD\n",
      "G2,2024-02-29T02:00:00+14:00,7,GOOD\n",
      "#, a comment between rows\n",
      "G2,2024-02-29T02:15:00+14:00,7,\"GOOD\"\n",
  };
  expect_both_readings_alike(Form::delimited, ',', head, rows);
  const std::vector<std::string> refused = {
      "G1,2024-02-29T02:15:00+18:01,1,GOOD\n",
      "G1,2024-02-29T02:15:00.001Z,1,GOOD\n",
      "G1,2024-02-29T2:15:00Z,1,GOOD\n",
      "G1,2024-02-29,1,GOOD\n",
      "G1\n",
      ",2024-02-29T02:15:00Z,1,GOOD\n",
  };
  for (const std::string& row : refused) {
    expect_both_readings_alike(Form::delimited, ',', head, {rows[0], row});
  }
  // A time after a blank has its hours and minutes elsewhere: a row that
  // has digits where a time without one has them is no time.
  expect_both_readings_alike(
      Form::delimited, ',', head,
      {"G1, 2024-02-29T03:00:00Z,1,GOOD\n", "G1, 2024-02-29123450:00Z,1,GOOD\n"});
  // A file of one site, with no site column, separated by semicolons.
  expect_both_readings_alike(
      Form::delimited, ';', "Timestamp;Value\n",
      {"2023-11-16T12:00:00.000+12:00;0.0\n", "2023-11-16T12:15:00.000+12:00;\n",
       "2023-11-16T12:30:00.000+12:00;1.5\n"},
      {.site = "NZ1"});
}

}  // namespace
}  // namespace teklind::download

/*
 * Tests the column choosing, flow reading and field splitting of a download. Tables of cases check
 * column_key, choose_flow_column, choose_column, read_flow and FieldSplitter against fixed
 * answers. Two seeded random trials check read_flow against read_decimal, and FieldSplitter
 * against split_plainly, a byte-at-a-time splitter written here. Names go through column_key
 * before any choice, since the choosers are given them in that form.
 */
#include "download/columns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "download/fields.h"
#include "text/decimal.h"

namespace teklind::download {
namespace {

std::vector<std::string> keys(const std::vector<std::string>& names) {
  std::vector<std::string> result;
  for (const std::string& name : names) result.push_back(column_key(name));
  return result;
}

TEST(ColumnKey, BlanksQuotesAndCaseAreNotCounted) {
  EXPECT_EQ(column_key("  dateTime "), "datetime");
  EXPECT_EQ(column_key("\" Value \""), "value");
  EXPECT_EQ(column_key(""), "");
}

TEST(ChooseFlowColumn, ByDischargeCodeNameOrParameterCode) {
  struct Case {
    std::vector<std::string> names;
    std::string chosen;
    bool value_name;
    std::string found;  // the name, or the problem
  };
  const std::string rdb_one = "agency_cd site_no datetime tz_cd 01_00060 01_00060_cd";
  const Case cases[] = {
      {{"agency_cd", "site_no", "datetime", "tz_cd", "01_00060", "01_00060_cd"},
       "",
       false,
       "01_00060"},
      {{"site_no", "121813_00060", "121813_00060_cd"}, "", false, "121813_00060"},
      {{"site_no", "01_00060", "02_00065"}, "00065", false, "02_00065"},
      {{"site_no", "01_00060", "02_00065"}, "02_00065", false, "02_00065"},
      {{"site_no", "01_00060", "02_00065"}, "02_00065 ", false, "02_00065"},
      {{"timestamp", "value", "quality"}, "", true, "value"},
      {{"timestamp", "value", "quality"},
       "",
       false,
       "no flow column among timestamp, value, quality; choose one with --flow-column"},
      {{"site_no", "01_00060", "02_00060"},
       "",
       false,
       "2 flow columns (01_00060, 02_00060); choose one with --flow-column"},
      {{"site_no", "01_00060"},
       "00065",
       false,
       "no flow column among site_no, 01_00060; choose one with --flow-column"},
  };
  for (const Case& c : cases) {
    const ColumnChoice choice = choose_flow_column(keys(c.names), c.chosen, c.value_name);
    // The choice is checked by the unkeyed name at its index, or by the problem text when there is
    // no index. A chosen name with a trailing blank still matches, and "00065" picks its column by
    // the parameter code at the end of the name.
    EXPECT_EQ(choice.column ? c.names[*choice.column] : choice.problem, c.found) << c.chosen;
  }
}

TEST(ChooseColumn, UsualNamesInAnyCaseOrTheChosenOne) {
  const std::vector<std::string_view> usual = {"datetime", "timestamp", "date", "time"};
  const auto names = keys({"Station", "Timestamp", "Value"});
  EXPECT_EQ(choose_column(names, "", usual, "time", "--time-column").column, 1U);
  EXPECT_EQ(choose_column(names, "station", usual, "time", "--time-column").column, 0U);
  // Problems name the keyed forms. "Date" and "Time" are both usual names, so neither is picked,
  // and both are reported in lower case as an ambiguity.
  EXPECT_EQ(
      choose_column(keys({"Date", "Time", "Value"}), "", usual, "time", "--time-column").problem,
      "2 time columns (date, time); choose one with --time-column");
  EXPECT_EQ(choose_column(keys({"when", "value"}), "", usual, "time", "--time-column").problem,
            "no time column among when, value; choose one with --time-column");
}

TEST(ReadFlow, NumbersAreFlowsCodesAreNot) {
  struct Case {
    std::string text;
    bool usable;
    double flow;
  };
  // Codes a site writes in place of a flow, blanks, nan, inf, text after the number and -2e37 all
  // come back unusable; the flow is checked only for usable cases.
  const Case cases[] = {
      {"1.0", true, 1.0},     {" 12.5 ", true, 12.5}, {"+3", true, 3},     {"-0.5", true, -0.5},
      {"1.2E+3", true, 1200}, {"", false, 0},         {"   ", false, 0},   {"Ice", false, 0},
      {"Eqp", false, 0},      {"Ssn", false, 0},      {"***", false, 0},   {"nan", false, 0},
      {"inf", false, 0},      {"1.0 P", false, 0},    {"-2e37", false, 0},
  };
  for (const Case& c : cases) {
    double flow = 0;
    EXPECT_EQ(read_flow(c.text, flow), c.usable) << c.text;
    if (c.usable) {
      EXPECT_EQ(flow, c.flow) << c.text;
    }
  }
}

// The short way of reading a plain decimal against the full reading.
TEST(ReadFlow, PlainDecimalsAsTheFullReadingReadsThem) {
  std::mt19937_64 random(60);
  for (int trial = 0; trial < 200000; ++trial) {
    // Up to 15 digits, a minus sign one time in four, and in four trials of five a point inserted
    // 0 to digits places from the end, so forms such as "12.", "-.5" and "007" occur.
    const int digits = 1 + static_cast<int>(random() % 15);
    std::string text = random() % 4 == 0 ? "-" : "";
    for (int k = 0; k < digits; ++k) text += static_cast<char>('0' + random() % 10);
    if (random() % 5 != 0) text.insert(text.size() - random() % (digits + 1), ".");
    double flow = 0;
    double full = 0;
    ASSERT_TRUE(read_flow(text, flow)) << text;
    ASSERT_EQ(read_decimal(text.data(), text.data() + text.size(), full).ec, std::errc()) << text;
    ASSERT_EQ(flow, full) << text;
    // EXPECT_EQ counts -0.0 equal to 0.0, so the sign is checked on its own: a text such as "-0.0"
    // must keep the sign read_decimal gives it.
    ASSERT_EQ(std::signbit(flow), std::signbit(full)) << text;
  }
}

TEST(FieldSplitter, SeparatorsAndCsvQuotes) {
  struct Case {
    char separator;
    std::string line;
    std::vector<std::string> fields;  // empty: refused
  };
  const Case cases[] = {
      {',', "a,b,c", {"a", "b", "c"}},
      {',', "a,,c,", {"a", "", "c", ""}},
      {';', "a;b,c", {"a", "b,c"}},
      {'\t', "a\tb c", {"a", "b c"}},
      {',', "\"a,b\",c", {"a,b", "c"}},
      {',', "\"say \"\"hi\"\"\",2", {"say \"hi\"", "2"}},
      {',', " \"a\" ,b", {"a", "b"}},
      {',',
       "abcdefghijklm,nopqrstuvwxyz0123,\"quoted, past a word\",z",
       {"abcdefghijklm", "nopqrstuvwxyz0123", "quoted, past a word", "z"}},
      {'\t',
       "USGS\t09512500\t2016-05-09 00:00\tMST\t1.0\tP",
       {"USGS", "09512500", "2016-05-09 00:00", "MST", "1.0", "P"}},
      {',', "\"a,b", {}},
      {',', "\"a\"x,b", {}},
  };
  // A field ending in the separator gives an empty last field, and other separators stay inside a
  // field. Blanks around a quoted field are dropped but kept in a plain one, and a doubled quote
  // inside quotes is one quote. An unclosed quote, or text after a closing quote, refuses the
  // line.
  for (const Case& c : cases) {
    FieldSplitter splitter(c.separator);
    std::vector<std::string_view> fields;
    // SIZE_MAX asks for every field.
    const bool split = splitter.split(c.line, SIZE_MAX, fields);
    EXPECT_EQ(split, !c.fields.empty()) << c.line;
    if (!split) continue;
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()), c.fields) << c.line;
  }
  // Only the fields asked for are split off.
  FieldSplitter splitter(',');
  std::vector<std::string_view> fields;
  ASSERT_TRUE(splitter.split("a,b,c,d", 2, fields));
  EXPECT_EQ(fields.size(), 2U);
}

// A field at a time, a byte at a time: what the splitter's word steps must
// agree with.
bool split_plainly(std::string_view line, char separator, std::size_t wanted,
                   std::vector<std::string>& fields) {
  fields.clear();
  std::size_t p = 0;
  for (;;) {
    std::size_t q = p;
    while (q < line.size() && line[q] == ' ') ++q;
    std::string field;
    // Leading blanks are skipped only to find a quote; a plain field starts again at p and keeps
    // them.
    if (q < line.size() && line[q] == '"') {
      for (++q;; ++q) {
        if (q == line.size()) return false;
        if (line[q] == '"') {
          if (q + 1 < line.size() && line[q + 1] == '"') {
            field += '"';
            ++q;
            continue;
          }
          ++q;
          break;
        }
        field += line[q];
      }
      while (q < line.size() && line[q] == ' ') ++q;
      // After a closing quote only blanks may come before the separator or the line end.
      if (q < line.size() && line[q] != separator) return false;
    } else {
      q = p;
      while (q < line.size() && line[q] != separator) field += line[q++];
    }
    fields.push_back(field);
    // A line ending in a separator loops once more with q at the end and adds one empty field; for
    // the same reason an empty line gives one empty field.
    if (q == line.size() || fields.size() == wanted) return true;
    p = q + 1;
  }
}

TEST(FieldSplitter, AgreesWithAPlainSplitOnRandomLines) {
  std::mt19937_64 random(28);
  const std::string alphabet = "ab9 ,;\t\"";
  for (int trial = 0; trial < 100000; ++trial) {
    const char separator = ",;\t"[random() % 3];
    std::string line;
    const std::size_t length = random() % 48;
    // Mostly quote-free lines, as downloads are; some with quotes.
    const std::size_t letters = random() % 4 == 0 ? alphabet.size() : alphabet.size() - 1;
    for (std::size_t k = 0; k < length; ++k) line += alphabet[random() % letters];
    // Either every field, or 1 to 6 of them, to check that splitting stops part way along.
    const std::size_t wanted = random() % 2 == 0 ? SIZE_MAX : 1 + random() % 6;
    FieldSplitter splitter(separator);
    std::vector<std::string_view> fields;
    std::vector<std::string> expected;
    const bool split = splitter.split(line, wanted, fields);
    ASSERT_EQ(split, split_plainly(line, separator, wanted, expected)) << line;
    if (split) {
      ASSERT_EQ(std::vector<std::string>(fields.begin(), fields.end()), expected) << line;
    }
  }
}

}  // namespace
}  // namespace teklind::download

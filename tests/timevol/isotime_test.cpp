/*
 * Checks the ISO date-time reader, read_iso_time, on one text, on a date and a time given apart,
 * and with an IsoDateMemo carrying the date and offset from one call to the next. On success it
 * gives a Moment and optional offset minutes. On refusal it gives an IsoFault naming the reason.
 * The file also checks convert_moment between zones, iso_texts writing a moment back as date and
 * time texts, and looks_iso telling yyyy-mm-dd texts from day/month/year ones.
 */
#include "timevol/isotime.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "timevol/numdays.h"

namespace teklind {
namespace {

// 46 years of 365 days plus 11 leap days gives 16801, then 121 days to the end of April and 8
// more.
constexpr std::int32_t DAY_2016_05_09 = 16930;  // days from 1970-01-01

TEST(ReadIsoTime, Table) {
  struct Case {
    std::string text;
    IsoFault fault;
    std::int32_t day;  // when read
    std::int32_t seconds;
    std::optional<std::int32_t> offset;
  };
  // Offsets are read in minutes: +12:00 gives 720, -0330 gives -210 and +05 gives 300. A fraction
  // of zeros is accepted, and a nonzero fraction is refused as Fraction. 13:45 gives 13×3600 +
  // 45×60 = 49500. 2016-02-29 is 16801 + 31 + 28 = 16860.
  const Case cases[] = {
      {"2016-05-09 00:00", IsoFault::None, DAY_2016_05_09, 0, std::nullopt},
      {"2016-05-09T13:45", IsoFault::None, DAY_2016_05_09, 49500, std::nullopt},
      {"2016-05-09t13:45:07", IsoFault::None, DAY_2016_05_09, 49507, std::nullopt},
      {"  2016-05-09 23:59:59  ", IsoFault::None, DAY_2016_05_09, 86399, std::nullopt},
      {"2016-05-09T12:00:00.000", IsoFault::None, DAY_2016_05_09, 43200, std::nullopt},
      {"2016-05-09T12:00:00.000+12:00", IsoFault::None, DAY_2016_05_09, 43200, 720},
      {"2016-05-09T12:00:00Z", IsoFault::None, DAY_2016_05_09, 43200, 0},
      {"2016-05-09T12:00-07:00", IsoFault::None, DAY_2016_05_09, 43200, -420},
      {"2016-05-09T12:00-0330", IsoFault::None, DAY_2016_05_09, 43200, -210},
      {"2016-05-09T12:00+05", IsoFault::None, DAY_2016_05_09, 43200, 300},
      {"1970-01-01 00:00", IsoFault::None, 0, 0, std::nullopt},
      {"1969-12-31 00:00", IsoFault::None, -1, 0, std::nullopt},
      {"2016-02-29 00:00", IsoFault::None, 16860, 0, std::nullopt},
      // refused
      {"2016-05-09", IsoFault::DateOnly, 0, 0, std::nullopt},
      {"2016-05-09T12:00:00.500", IsoFault::Fraction, 0, 0, std::nullopt},
      {"2016-05-09T12:00:00.", IsoFault::Syntax, 0, 0, std::nullopt},
      {"2016-05-09T12:00.000", IsoFault::Syntax, 0, 0, std::nullopt},
      {"2016-05-09T24:00", IsoFault::Time, 0, 0, std::nullopt},
      {"2016-05-09T12:60", IsoFault::Time, 0, 0, std::nullopt},
      {"2016-05-09T12:00:60", IsoFault::Time, 0, 0, std::nullopt},
      {"2015-02-29T12:00", IsoFault::Date, 0, 0, std::nullopt},
      {"2016-04-31T12:00", IsoFault::Date, 0, 0, std::nullopt},
      {"2016-13-01T12:00", IsoFault::Date, 0, 0, std::nullopt},
      {"2016-00-01T12:00", IsoFault::Date, 0, 0, std::nullopt},
      {"2016-5-9 12:00", IsoFault::Syntax, 0, 0, std::nullopt},
      {"2016-05-09  12:00", IsoFault::Syntax, 0, 0, std::nullopt},
      {"2016-05-09T1:00", IsoFault::Syntax, 0, 0, std::nullopt},
      {"2016-05-09X12:00", IsoFault::Syntax, 0, 0, std::nullopt},
      {"09/05/2016 12:00", IsoFault::Syntax, 0, 0, std::nullopt},
      {"2016-05-09T12:00+19:00", IsoFault::Offset, 0, 0, std::nullopt},
      {"2016-05-09T12:00+05:60", IsoFault::Offset, 0, 0, std::nullopt},
      {"2016-05-09T12:00+5", IsoFault::Offset, 0, 0, std::nullopt},
      {"2016-05-09T12:00 MST", IsoFault::Offset, 0, 0, std::nullopt},
      {"", IsoFault::Syntax, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    IsoTime read;
    const IsoFault fault = read_iso_time(c.text, read);
    EXPECT_EQ(fault, c.fault) << c.text;
    // The moment and offset are compared only when both the expected and actual fault are None.
    if (fault != IsoFault::None || c.fault != IsoFault::None) continue;
    EXPECT_EQ(read.moment, (Moment{c.day, c.seconds})) << c.text;
    EXPECT_EQ(read.offset_minutes, c.offset) << c.text;
  }
}

TEST(ReadIsoTime, DateAndTimeAsTwoItemsReadAsOne) {
  // The empty time joins to "2016-05-09T", a Syntax fault as one text but DateOnly as two items.
  // The comparison below allows exactly that difference.
  const char* const pairs[][2] = {
      {"2016-05-09", "00:00"},
      {"2016-05-09", "12:30:15-05:00"},
      {"2016-05-09", "12:30:00.000Z"},
      {"2016-05-09", "12:30:00.1"},
      {"2016-05-09", ""},
      {"2016-05-9", "12:00"},
  };
  for (const auto& pair : pairs) {
    IsoTime two;
    IsoTime one;
    const IsoFault as_two = read_iso_time(pair[0], pair[1], two);
    const IsoFault as_one = read_iso_time(std::string(pair[0]) + "T" + pair[1], one);
    EXPECT_EQ(as_two, as_one == IsoFault::Syntax && *pair[1] == '\0' ? IsoFault::DateOnly : as_one)
        << pair[0] << ' ' << pair[1];
    if (as_two == IsoFault::None) {
      EXPECT_EQ(two.moment, one.moment);
      EXPECT_EQ(two.offset_minutes, one.offset_minutes);
    }
  }
}

// The lines of a file are read with the date and offset of the line before
// remembered: each must read as the same text alone does, the date and the
// time given apart (the full reading of the time, nothing remembered).
TEST(ReadIsoTime, RememberedDateAndOffsetReadAsTheFullReading) {
  std::mt19937_64 random(28);
  const std::string dates[] = {"2000-04-02", "2000-02-30", "2023-11-16", "2000-4-02",
                               "2000-02-29", "2100-02-29", "1999-12-31", "2000-01-01"};
  const std::string times[] = {
      "03:15:00", "23:59:59", "24:00:00",      "03:60:00",     "3:15:00",    "03:15",     "03:15:0",
      "0a:15:00", "03-15-00", "03:15:00.000",  "03:15:00.5",   "03:15:00,0", "03:15:00.", "00:00",
      "23:59",    "03:1a",    "03:15:00.0000", "03:15:00.00a", "03:15:60",   "03:15:6"};
  const std::string offsets[] = {"",        "Z",       "z",       "-04:00", "-04:00", "+12:00",
                                 "+1200",   "-05",     "+19:00",  "+04:60", "-4:00",  "Zulu",
                                 "+12:00Z", " -04:00", "-04:00 ", "-00:00", "+14:00", "+18:00",
                                 "+18:01",  "+05:30",  "+05:3a",  "*05:30"};
  // The memo outlives each trial, so every reading meets the date and offset left by the one
  // before, as lines of a file do. A refused text must not spoil what follows.
  IsoDateMemo memo;
  for (int trial = 0; trial < 20000; ++trial) {
    const std::string& date = dates[random() % std::size(dates)];
    const std::string& time = times[random() % std::size(times)];
    const std::string& offset = offsets[random() % std::size(offsets)];
    const std::string text = date + (random() % 2 == 0 ? "T" : " ") + time + offset;
    IsoTime remembered;
    IsoTime full;
    const IsoFault fault = read_iso_time(text, remembered, memo);
    // The reference reading is the two-item form, which remembers nothing.
    ASSERT_EQ(fault, read_iso_time(date, time + offset, full)) << text;
    if (fault != IsoFault::None) continue;
    EXPECT_EQ(remembered.moment.day, full.moment.day) << text;
    EXPECT_EQ(remembered.moment.seconds, full.moment.seconds) << text;
    EXPECT_EQ(remembered.offset_minutes, full.offset_minutes) << text;
  }
}

TEST(ConvertMoment, RollsOverTheDayBothWays) {
  struct Case {
    Moment from;
    std::int32_t from_zone;  // minutes east of UTC
    std::int32_t to_zone;
    Moment to;
  };
  // Zones are in minutes east. From -420 to 0, 420 min is added: 3600 + 25200 s. From 600 to 0 at
  // day 0 midnight, 36000 s is taken, giving day -1 at 86400 - 36000 = 50400. From 0 to -61, 3660
  // s is taken from 3600, giving day 99 at 86340.
  const Case cases[] = {
      {{100, 3600}, -420, -420, {100, 3600}},
      {{100, 3600}, -420, 0, {100, 3600 + 25200}},  // MST to UTC
      {{100, 3600}, -240, -300, {100, 0}},          // EDT to EST
      {{100, 3600}, 0, -61, {99, 86340}},
      {{100, 82800}, -300, -240, {101, 0}},  // EST to EDT
      {{100, 86399}, -720, 0, {101, 43199}},
      {{0, 0}, 600, 0, {-1, 50400}},
      {{0, 0}, 720, -720, {-1, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(convert_moment(c.from, c.from_zone, c.to_zone), c.to)
        << c.from.day << ' ' << c.from.seconds << ' ' << c.from_zone << ' ' << c.to_zone;
  }
  // MDT 01:30 and MST 00:30 of the same night are one moment in UTC.
  EXPECT_EQ(convert_moment({5, 5400}, -360, 0), convert_moment({5, 1800}, -420, 0));
}

TEST(IsoTexts, WriteBackWhatWasRead) {
  // Every day from 1900 to 2100, the first months of year 0 (which has no
  // 29 February in this program's calendar) and the last of 9999, through
  // the calendar both ways.
  const std::int32_t spans[][2] = {
      {NUMDAYS(1, 1, 1970, 1, 1, 1900), NUMDAYS(1, 1, 1970, 31, 12, 2100)},
      {NUMDAYS(1, 1, 1970, 1, 1, 0), NUMDAYS(1, 1, 1970, 31, 3, 0)},
      {NUMDAYS(1, 1, 1970, 1, 12, 9999), NUMDAYS(1, 1, 1970, 31, 12, 9999)}};
  // Each day is written at its last second, 86399, and must read back to the same Moment through
  // the one-text reader.
  for (const auto& span : spans) {
    for (std::int32_t day = span[0]; day <= span[1]; ++day) {
      std::string date;
      std::string time;
      ASSERT_TRUE(iso_texts({day, 86399}, date, time)) << date;
      IsoTime read;
      ASSERT_EQ(read_iso_time(date + " " + time, read), IsoFault::None) << date;
      ASSERT_EQ(read.moment, (Moment{day, 86399})) << date;
    }
  }
  std::string date;
  std::string time;
  EXPECT_TRUE(iso_texts({DAY_2016_05_09, 3723}, date, time));
  EXPECT_EQ(date, "2016-05-09");
  EXPECT_EQ(time, "01:02:03");
  // A day either side of the four-digit years has no yyyy-mm-dd.
  EXPECT_FALSE(iso_texts({NUMDAYS(1, 1, 1970, 1, 1, 0) - 1, 0}, date, time));
  EXPECT_EQ(date, "-0001-12-31");
  EXPECT_FALSE(iso_texts({NUMDAYS(1, 1, 1970, 31, 12, 9999) + 1, 0}, date, time));
  EXPECT_EQ(date, "+10000-01-01");
}

TEST(LooksIso, TellsIsoFromNativeDates) {
  // Leading blanks are allowed, but a one-digit first field or a bare year is not taken as ISO.
  EXPECT_TRUE(looks_iso("2016-05-09"));
  EXPECT_TRUE(looks_iso(" 2016-05-09T00:00"));
  EXPECT_FALSE(looks_iso("09/05/2016"));
  EXPECT_FALSE(looks_iso("9-05-2016"));
  EXPECT_FALSE(looks_iso("2016"));
}

}  // namespace
}  // namespace teklind

/*
 * Checks iso_moment_text, which turns a day number counted from 1970-01-01 and the seconds into
 * the day into yyyy-mm-ddThh:mm:ss. An optional offset in seconds is appended as ±hh:mm. Years
 * from 0 to 9999 take four digits, negative years take a minus before at least four digits, and
 * later years take a plus and all their digits. Every day of years -200 to 200 is read back
 * against its day number.
 */
#include "timevol/dat2iso.h"

#include <gtest/gtest.h>

#include "timevol/numdays.h"

namespace teklind {
namespace {

// Counts days from 1 January 1970, so that date is day 0, the same count iso_moment_text takes.
std::int32_t day_number(std::int32_t day, std::int32_t month, std::int32_t year) {
  return NUMDAYS(1, 1, 1970, day, month, year);
}

TEST(IsoMoment, DatesTimesAndOffsets) {
  struct Case {
    std::int32_t day, month, year, seconds;
    std::optional<std::int32_t> offset;
    const char* text;
  };
  // Seconds 3723 are 1 h 2 min 3 s, giving 01:02:03. An offset of 36000 s is ten hours and writes
  // +10:00. An offset of -12600 s is minus three and a half hours and writes -03:30. An offset of
  // 0 still writes +00:00, while no offset writes nothing.
  const Case cases[] = {
      {1, 3, 2023, 21600, {}, "2023-03-01T06:00:00"},
      {1, 1, 1970, 0, {}, "1970-01-01T00:00:00"},
      {31, 12, 1969, 86399, {}, "1969-12-31T23:59:59"},
      {29, 2, 2024, 3723, {}, "2024-02-29T01:02:03"},
      {29, 2, 2000, 0, {}, "2000-02-29T00:00:00"},
      {1, 3, 1900, 0, {}, "1900-03-01T00:00:00"},
      {31, 12, 9999, 0, {}, "9999-12-31T00:00:00"},
      // Year 0 has no 29 February in this program's calendar.
      {28, 2, 0, 0, {}, "0000-02-28T00:00:00"},
      {1, 3, 0, 0, {}, "0000-03-01T00:00:00"},
      {1, 1, 0, 0, {}, "0000-01-01T00:00:00"},
      {31, 12, -1, 0, {}, "-0001-12-31T00:00:00"},
      {29, 2, -4, 0, {}, "-0004-02-29T00:00:00"},
      {15, 7, 2023, 0, 36000, "2023-07-15T00:00:00+10:00"},
      {15, 7, 2023, 0, -12600, "2023-07-15T00:00:00-03:30"},
      {15, 7, 2023, 0, 0, "2023-07-15T00:00:00+00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(iso_moment_text(day_number(c.day, c.month, c.year), c.seconds, c.offset), c.text);
  }
}

// Every day of four centuries around year 0, and a stretch of far years,
// against the day count it came from.
TEST(IsoMoment, EveryDayReadsBackToItsDayNumber) {
  // The year ends at the first '-' after the first character, so a negative year's own minus sign
  // is not taken as the separator.
  for (std::int32_t d = day_number(1, 1, -200); d <= day_number(31, 12, 200); ++d) {
    const std::string text = iso_moment_text(d, 0);
    const bool negative = text[0] == '-';
    const std::size_t dash = text.find('-', 1);
    const std::int32_t year = std::stoi(text.substr(negative ? 1 : 0, dash)) * (negative ? -1 : 1);
    const std::int32_t month = std::stoi(text.substr(dash + 1, 2));
    const std::int32_t day = std::stoi(text.substr(dash + 4, 2));
    ASSERT_EQ(day_number(day, month, year), d) << text;
  }
  // Past four digits, a year is written with a sign and all its digits.
  EXPECT_EQ(iso_moment_text(day_number(1, 1, 2'000'000), 0), "+2000000-01-01T00:00:00");
  EXPECT_EQ(iso_moment_text(day_number(5, 6, -3'000'000), 0), "-3000000-06-05T00:00:00");
}

}  // namespace
}  // namespace teklind

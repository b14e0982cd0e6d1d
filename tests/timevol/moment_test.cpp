/*
 * Tests read_moment, which reads date and time text into a Moment: a day number counted from 1
 * January 1970 plus the seconds within that day. Each read also returns a MomentFault. Reading
 * follows the shared date_order setting, which each text test sets before it reads. The text tests
 * check a table of cases, every calendar day from 1600 to 2400 against std::chrono and NUMDAYS,
 * and every second of one day in sequence. Two further tests check how Moments compare and how
 * plus_seconds carries seconds over into the day.
 */
#include "timevol/moment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "support/shared_state.h"
#include "text/dateorder.h"
#include "timevol/numdays.h"

namespace teklind {
namespace {

class MomentText : public ::testing::Test {
 protected:
  // date_order is shared state that each test assigns, so it is reset here before every text test
  // rather than carried over from the previous one.
  void SetUp() override { testing::reset_shared_state(); }
};

TEST_F(MomentText, Table) {
  struct Case {
    std::int32_t order;
    std::string date;
    std::string time;
    MomentFault fault;
    Moment moment{};  // when read
  };
  // Example: 29/02/2000 is day 11016, which is the 10957 days up to 1 January 2000 plus 31 + 28.
  // Its time 06:30:15 is 6*3600 + 30*60 + 15 = 23415 seconds. Under MONTH_FIRST, the text
  // 29/02/2000 would read a month of 29, so that case expects a Date fault.
  const Case cases[] = {
      {DAY_FIRST, "01/01/1970", "00:00:00", MomentFault::None, {0, 0}},
      {DAY_FIRST, "01/01/1970", "23:59:59", MomentFault::None, {0, 86399}},
      {DAY_FIRST, "02/01/1970", "0:0:1", MomentFault::None, {1, 1}},
      {DAY_FIRST, "31/12/1969", "12:00:00", MomentFault::None, {-1, 43200}},
      {DAY_FIRST, "29/02/2000", "06:30:15", MomentFault::None, {11016, 23415}},
      {MONTH_FIRST, "02/29/2000", "06:30:15", MomentFault::None, {11016, 23415}},
      {DAY_FIRST, "1/3/2001", "12.00.00", MomentFault::None, {11382, 43200}},
      {DAY_FIRST, "29/02/2001", "00:00:00", MomentFault::Date},
      {MONTH_FIRST, "29/02/2000", "00:00:00", MomentFault::Date},
      {DAY_FIRST, "", "00:00:00", MomentFault::Date},
      {DAY_FIRST, "01/01/2001", "24:00:00", MomentFault::Time},
      {DAY_FIRST, "01/01/2001", "12:60:00", MomentFault::Time},
      {DAY_FIRST, "01/01/2001", "12:00", MomentFault::Time},
      {DAY_FIRST, "01/01/2001",
       std::string("00\0"
                   "30\0"
                   "00",
                   8),
       MomentFault::Time},
      // Both wrong: the date is told.
      {DAY_FIRST, "32/01/2001", "25:00:00", MomentFault::Date},
  };
  for (const Case& c : cases) {
    date_order = c.order;
    // The starting value -7 is one no good read gives, so a successful read that failed to write
    // moment would show up as a mismatch.
    Moment moment{-7, -7};
    const MomentFault fault = read_moment(c.date, c.time, moment);
    EXPECT_EQ(fault, c.fault) << c.date << " " << c.time;
    // The moment is checked only on success, because its contents after a fault are not defined by
    // these cases.
    if (fault == MomentFault::None && c.fault == MomentFault::None) {
      EXPECT_EQ(moment, c.moment) << c.date << " " << c.time << ": " << moment.day << " "
                                  << moment.seconds;
    }
  }
}

TEST_F(MomentText, EveryDayFrom1600To2400CountsAsTheCalendarDoes) {
  // Each date written out and read back, against the calendar of the
  // standard library (which agrees with the program's from year 1 on) and
  // against NUMDAYS from 1 January 1970; one day after another, one apart.
  using namespace std::chrono;
  date_order = DAY_FIRST;
  std::optional<std::int32_t> previous;
  // The range includes the 400-year leap years 1600, 2000 and 2400 and the common century years
  // between them.
  for (year_month_day date{year{1600} / January / 1}; date <= year{2400} / December / 31;
       date = year_month_day{sys_days{date} + days{1}}) {
    const auto d = static_cast<std::int32_t>(static_cast<unsigned>(date.day()));
    const auto m = static_cast<std::int32_t>(static_cast<unsigned>(date.month()));
    const auto y = static_cast<std::int32_t>(date.year());
    const std::string text = std::to_string(d) + "/" + std::to_string(m) + "/" + std::to_string(y);
    Moment moment;
    ASSERT_EQ(read_moment(text, "00:00:00", moment), MomentFault::None) << text;
    // std::chrono counts sys_days from 1970-01-01 in the Gregorian calendar, the same epoch as
    // Moment.day.
    ASSERT_EQ(moment.day, sys_days{date}.time_since_epoch().count()) << text;
    ASSERT_EQ(moment.day, NUMDAYS(1, 1, 1970, d, m, y)) << text;
    if (previous) {
      ASSERT_EQ(moment.day, *previous + 1) << text;
    }
    previous = moment.day;
  }
}

TEST_F(MomentText, EverySecondOfADayInOrder) {
  date_order = DAY_FIRST;
  // Starting at seconds -1 lets the first time read, 0:0:0, satisfy the one-step check.
  Moment previous{0, -1};
  for (int h = 0; h < 24; ++h) {
    for (int m = 0; m < 60; ++m) {
      for (int s = 0; s < 60; ++s) {
        const std::string time =
            std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s);
        Moment moment;
        ASSERT_EQ(read_moment("01/01/1970", time, moment), MomentFault::None) << time;
        ASSERT_EQ(moment.seconds, previous.seconds + 1) << time;
        ASSERT_GT(moment, previous) << time;
        previous = moment;
      }
    }
  }
  EXPECT_EQ(previous.seconds, SECONDS_PER_DAY - 1);
}

TEST(MomentOrder, ByDayThenSeconds) {
  EXPECT_LT((Moment{0, 86399}), (Moment{1, 0}));
  EXPECT_LT((Moment{-1, 5}), (Moment{0, 0}));
  EXPECT_LT((Moment{3, 4}), (Moment{3, 5}));
  EXPECT_EQ((Moment{3, 4}), (Moment{3, 4}));
}

TEST(MomentOffset, CarriesTheDay) {
  struct Case {
    Moment from;
    std::int64_t offset;
    std::optional<Moment> to;
  };
  // plus_seconds returns nullopt once the day would leave int32. Example: {10, 1800} minus 3600
  // gives -1800 seconds, which becomes day 9 and second 86400 - 1800 = 84600.
  constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
  const Case cases[] = {
      {{10, 3600}, 0, Moment{10, 3600}},
      {{10, 3600}, 5400, Moment{10, 9000}},
      {{10, 82800}, 3600, Moment{11, 0}},     // to midnight
      {{10, 82800}, 7200, Moment{11, 3600}},  // past it
      {{10, 1800}, -3600, Moment{9, 84600}},  // back past midnight
      {{10, 0}, -1, Moment{9, 86399}},
      {{0, 0}, -86400, Moment{-1, 0}},
      {{0, 0}, -86401, Moment{-2, 86399}},
      {{0, 100}, 3 * 86400 + 5, Moment{3, 105}},
      {{0, 100}, -3 * 86400 - 5, Moment{-3, 95}},
      {{MAX, 86399}, 0, Moment{MAX, 86399}},
      {{MAX, 86399}, 1, std::nullopt},  // the day would leave 32 bits
      {{MIN, 0}, -1, std::nullopt},
      {{MIN, 0}, 86400, Moment{MIN + 1, 0}},
      {{0, 0}, std::numeric_limits<std::int64_t>::max(), std::nullopt},
      {{0, 0}, std::numeric_limits<std::int64_t>::min(), std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Moment> to = c.from.plus_seconds(c.offset);
    EXPECT_EQ(to, c.to) << c.from.day << " " << c.from.seconds << " + " << c.offset;
  }
}

}  // namespace
}  // namespace teklind

#include "timevol/numdays.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "text/runend.h"

namespace teklind {
namespace {

constexpr std::int32_t INT_MAX32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t INT_MIN32 = std::numeric_limits<std::int32_t>::min();

struct Date {
  std::int32_t day;
  std::int32_t month;
  std::int32_t year;
};

// The day count the slow way: month by month from the earlier date's month,
// adding each month's length, until the later date's month is met. Empty
// when the walk never meets it, or would need the length of a month below 1.
std::optional<std::int64_t> walk_count(Date first, Date second) {
  const bool swapped =
      second.year < first.year || (second.year == first.year && second.month < first.month) ||
      (second.year == first.year && second.month == first.month && second.day < first.day);
  const Date e = swapped ? second : first;
  const Date l = swapped ? first : second;
  const auto signed_count = [&](std::int64_t count) { return swapped ? -count : count; };
  if (e.year == l.year && e.month == l.month) {
    return signed_count(std::int64_t{l.day} - e.day);
  }
  constexpr std::int64_t LENGTH[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const auto leap = [](std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || (y != 0 && y % 400 == 0);
  };
  std::int64_t c = 0;
  for (std::int64_t m = e.month; m <= 12; ++m) {
    if (l.year == e.year && l.month == m) return signed_count(l.day + c - e.day);
    if (m < 1) return std::nullopt;
    c += LENGTH[m] + ((m == 2 && leap(e.year)) ? 1 : 0);
  }
  for (std::int64_t y = std::int64_t{e.year} + 1; y <= l.year; ++y) {
    for (std::int64_t m = 1; m <= 12; ++m) {
      if (y == l.year && m == l.month) return signed_count(l.day + c - e.day);
      c += LENGTH[m] + ((m == 2 && leap(y)) ? 1 : 0);
    }
  }
  return std::nullopt;
}

std::int32_t numdays(Date a, Date b) {
  return NUMDAYS(a.day, a.month, a.year, b.day, b.month, b.year);
}

std::string show(Date a, Date b) {
  auto one = [](Date d) {
    return std::to_string(d.day) + "/" + std::to_string(d.month) + "/" + std::to_string(d.year);
  };
  return one(a) + " to " + one(b);
}

constexpr Date EPOCH{1, 1, 1970};
constexpr std::int32_t MONTH_DAYS[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

std::int32_t last_day(std::int32_t month, std::int32_t year) {
  return MONTH_DAYS[month] + ((month == 2 && LEAP_YEAR(year)) ? 1 : 0);
}

TEST(LeapYear, Table) {
  struct Case {
    std::int32_t year;
    bool leap;
  };
  const Case cases[] = {
      {2000, true}, {1900, false}, {2004, true},       {2001, false},     {0, false},
      {-4, true},   {-100, false}, {-400, true},       {-1, false},       {4, true},
      {400, true},  {-800, true},  {INT_MAX32, false}, {INT_MIN32, true}, {2147483600, true},
  };
  for (const Case& c : cases) EXPECT_EQ(LEAP_YEAR(c.year), c.leap) << c.year;
}

TEST(NumDays, Table) {
  struct Case {
    Date from;
    Date to;
    std::int32_t days;
  };
  const Case cases[] = {
      {{1, 1, 1970}, {1, 1, 1970}, 0},
      {{1, 1, 1970}, {2, 1, 1970}, 1},
      {{1, 1, 1970}, {1, 3, 1972}, 790},
      {{1, 1, 1970}, {31, 12, 1969}, -1},
      {{1, 1, 1970}, {1, 1, 2000}, 10957},
      {{2, 1, 1970}, {1, 1, 1970}, -1},
      {{1, 1, 1970}, {1, 3, 2001}, 11382},
      {{1, 1, 1970}, {1, 2, 2000}, 10988},
      {{31, 1, 2001}, {1, 2, 2001}, 1},
      {{31, 12, 2001}, {1, 1, 2002}, 1},
      {{28, 2, 2000}, {1, 3, 2000}, 2},
      {{28, 2, 1900}, {1, 3, 1900}, 1},
      {{28, 2, 2001}, {1, 3, 2001}, 1},
      {{28, 2, 0}, {1, 3, 0}, 1},    // year 0 is a common year
      {{28, 2, -4}, {1, 3, -4}, 2},  // year -4 is a leap year
      {{28, 2, -100}, {1, 3, -100}, 1},
      {{1, 1, 0}, {1, 1, 1}, 365},
      {{1, 1, -1}, {1, 1, 0}, 365},
      {{1, 1, 1970}, {1, 1, 0}, -719527},
      {{32, 1, 2001}, {1, 2, 2001}, 0},  // day 32 of January is 1 February
      {{0, 3, 2000}, {29, 2, 2000}, 0},  // day 0 of March is the last of February
      {{-30, 1, 2000}, {1, 1, 2000}, 31},
      {{1, 1, 1970}, {INT_MAX32, 1, 1970}, INT_MAX32 - 1},
      // Within one month the days are subtracted, whatever the month.
      {{5, 13, 2000}, {1, 13, 2000}, -4},
      {{5, 0, 2000}, {9, 0, 2000}, 4},
      {{5, -7, 2000}, {9, -7, 2000}, 4},
      // An earlier month above 12 counts from January of the next year.
      {{1, 13, 2000}, {1, 1, 2001}, 0},
      {{5, 99, 2000}, {1, 3, 2001}, 55},
      {{1, 3, 2001}, {5, 99, 2000}, -55},
      // Years beyond any four-digit year.
      {{1, 1, 40000}, {1, 1, 40400}, 146097},
      {{1, 1, -40400}, {1, 1, -40000}, 146097},
      {{1, 1, INT_MAX32}, {31, 12, INT_MAX32}, 364},
      {{1, 13, INT_MAX32 - 1}, {1, 1, INT_MAX32}, 0},
      {{1, 1, INT_MIN32}, {1, 1, INT_MIN32 + 1}, 366},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numdays(c.from, c.to), c.days) << show(c.from, c.to);
    EXPECT_EQ(numdays(c.to, c.from), -c.days) << show(c.to, c.from);
  }
}

TEST(NumDays, MonthsTheCountCannotReachAreCallErrors) {
  const Date cases[][2] = {
      {{1, 1, 2000}, {1, 13, 2000}},  // later month above 12, same year
      {{1, 1, 2000}, {1, 13, 2001}},  // later month above 12, later year
      {{1, 1, 2000}, {1, 0, 2001}},   // later month below 1
      {{1, 13, 2000}, {1, 14, 2000}},
      {{1, 0, 2000}, {1, 1, 2000}},  // earlier month below 1
      {{1, -5, 2000}, {1, 3, 2004}},
      // Counts that do not fit a Day number.
      {{-5, 1, 1970}, {INT_MAX32, 1, 1970}},
      {{1, 1, 1970}, {1, 1, INT_MAX32}},
      {{1, 1, INT_MIN32}, {1, 1, INT_MAX32}},
      {{INT_MIN32, 1, 1970}, {1, 3, 1970}},
  };
  for (const auto& c : cases) {
    for (const auto& [a, b] : {std::pair{c[0], c[1]}, std::pair{c[1], c[0]}}) {
      try {
        (void)numdays(a, b);
        ADD_FAILURE() << show(a, b) << " gave a count";
      } catch (const RunEnd& end) {
        EXPECT_EQ(end.console_notice, "\n *** PROGRAMMING ERROR CALLING SUBROUTINE NUMDAYS ***\n")
            << show(a, b);
      }
    }
  }
}

// Every day of the years around year 0 and around 2000, from 1 January 1970
// and back, against the month-by-month walk; also day 0 and day 32 of every
// month, which the count takes arithmetically.
TEST(NumDays, EveryDayAgreesWithTheMonthWalk) {
  for (const auto& [low, high] : {std::pair{-10, 10}, std::pair{1896, 2104}}) {
    for (std::int32_t year = low; year <= high; ++year) {
      for (std::int32_t month = 1; month <= 12; ++month) {
        for (std::int32_t day = 0; day <= last_day(month, year) + 1; ++day) {
          const Date date{day == last_day(month, year) + 1 ? 32 : day, month, year};
          ASSERT_EQ(numdays(EPOCH, date), walk_count(EPOCH, date)) << show(EPOCH, date);
          ASSERT_EQ(numdays(date, EPOCH), walk_count(date, EPOCH)) << show(date, EPOCH);
        }
      }
    }
  }
}

// Random pairs of dates of years -999..9999: most lie a few years apart, so
// that a walk stays cheap for a few hundred thousand of them; some span the
// whole range. Then pairs a few years apart among years far beyond four
// digits, where the calendar is folded by whole 400-year cycles.
TEST(NumDays, RandomDatesAgreeWithTheMonthWalk) {
  std::mt19937 random(20010301);
  std::uniform_int_distribution<std::int32_t> any_year(-999, 9999);
  std::uniform_int_distribution<std::int32_t> near(-4, 4);
  std::uniform_int_distribution<std::int32_t> any_month(1, 12);
  std::uniform_int_distribution<std::int32_t> any_day(1, 31);
  std::uniform_int_distribution<std::int32_t> odd_day(-40, 70);
  const auto random_date = [&](std::int32_t year) {
    const std::int32_t month = any_month(random);
    const std::int32_t day =
        random() % 8 == 0 ? odd_day(random) : 1 + any_day(random) % last_day(month, year);
    return Date{day, month, year};
  };
  for (int i = 0; i < 300000; ++i) {
    const Date a = random_date(any_year(random));
    const Date b = random_date(i % 100 == 0 ? any_year(random) : a.year + near(random));
    ASSERT_EQ(numdays(a, b), walk_count(a, b)) << show(a, b);
  }
  std::uniform_int_distribution<std::int32_t> far_year(INT_MIN32 + 4, INT_MAX32 - 4);
  std::uniform_int_distribution<std::int32_t> fold_edge(31990, 32010);
  for (int i = 0; i < 50000; ++i) {
    const std::int32_t year =
        i % 2 == 0 ? far_year(random) : fold_edge(random) * (i % 4 == 1 ? 1 : -1);
    const Date a = random_date(year);
    const Date b = random_date(year + near(random));
    ASSERT_EQ(numdays(a, b), walk_count(a, b)) << show(a, b);
  }
}

}  // namespace
}  // namespace teklind

// CHAR2DAT on any text, in both date orders. A date it accepts must be a
// real date of a four-character year, its Day number from NUMDAYS must equal
// the count of a plain month-by-month walk from 1 January 1970, the two
// orders must agree on what they both accept, and the date written out
// again must read back the same.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "text/dateorder.h"
#include "timevol/char2dat.h"
#include "timevol/numdays.h"

namespace teklind::fuzz {
namespace {

// Four characters hold the years -999 to 9999.
constexpr std::int32_t FIRST_YEAR = -999;
constexpr std::int32_t LAST_YEAR = 9999;

bool leap(std::int32_t year) {
  // Year 0 is a common year in this program's calendar.
  return year != 0 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

std::int32_t month_length(std::int32_t month, std::int32_t year) {
  static constexpr std::int32_t LENGTHS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return LENGTHS[month - 1] + (month == 2 && leap(year) ? 1 : 0);
}

// Day number of the first day of every month of FIRST_YEAR..LAST_YEAR, by
// walking month by month away from January 1970.
std::vector<std::int64_t> walk_first_days() {
  const auto index = [](std::int32_t year, std::int32_t month) {
    return static_cast<std::size_t>((year - FIRST_YEAR) * 12 + (month - 1));
  };
  std::vector<std::int64_t> first(index(LAST_YEAR, 12) + 1);
  std::int64_t day = 0;
  for (std::int32_t year = 1970; year <= LAST_YEAR; ++year) {
    for (std::int32_t month = 1; month <= 12; ++month) {
      first[index(year, month)] = day;
      day += month_length(month, year);
    }
  }
  day = 0;
  for (std::int32_t year = 1969; year >= FIRST_YEAR; --year) {
    for (std::int32_t month = 12; month >= 1; --month) {
      day -= month_length(month, year);
      first[index(year, month)] = day;
    }
  }
  return first;
}

const std::vector<std::int64_t>& first_days() {
  static const std::vector<std::int64_t> table = walk_first_days();
  return table;
}

std::int64_t walked_day_number(std::int32_t day, std::int32_t month, std::int32_t year) {
  return first_days()[static_cast<std::size_t>((year - FIRST_YEAR) * 12 + (month - 1))] + day - 1;
}

struct Date {
  std::int32_t status;
  std::int32_t day = 0;
  std::int32_t month = 0;
  std::int32_t year = 0;
};

Date read_date(std::string_view text, std::int32_t order) {
  date_order = order;
  Date date{1};
  date.status = CHAR2DAT(text, date.day, date.month, date.year);
  return date;
}

void check_accepted(const Date& date, std::int32_t order) {
  FUZZ_CHECK(date.year >= FIRST_YEAR && date.year <= LAST_YEAR);
  FUZZ_CHECK(date.month >= 1 && date.month <= 12);
  FUZZ_CHECK(date.day >= 1 && date.day <= month_length(date.month, date.year));
  FUZZ_CHECK(NUMDAYS(1, 1, 1970, date.day, date.month, date.year) ==
             walked_day_number(date.day, date.month, date.year));

  // Written out again in the same order, the date reads back the same.
  const std::int32_t first = order == DAY_FIRST ? date.day : date.month;
  const std::int32_t second = order == DAY_FIRST ? date.month : date.day;
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%s%0*d", first, second, date.year < 0 ? "-" : "",
                date.year < 0 ? 3 : 4, date.year < 0 ? -date.year : date.year);
  const Date again = read_date(text, order);
  FUZZ_CHECK(again.status == 0);
  FUZZ_CHECK(again.day == date.day && again.month == date.month && again.year == date.year);
}

}  // namespace
}  // namespace teklind::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  teklind::fuzz::first_days();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace teklind;
  using namespace teklind::fuzz;

  const std::string text(as_text(data, size));  // its own allocation, for exact bounds
  const Date day_first = read_date(text, DAY_FIRST);
  const Date month_first = read_date(text, MONTH_FIRST);
  const Date unset = read_date(text, 0);  // no order set reads month first
  FUZZ_CHECK(day_first.status == 0 || day_first.status == 1);
  FUZZ_CHECK(month_first.status == 0 || month_first.status == 1);
  FUZZ_CHECK(unset.status == month_first.status);
  if (unset.status == 0) {
    FUZZ_CHECK(unset.day == month_first.day && unset.month == month_first.month &&
               unset.year == month_first.year);
  }

  if (day_first.status == 0) check_accepted(day_first, DAY_FIRST);
  if (month_first.status == 0) check_accepted(month_first, MONTH_FIRST);
  if (day_first.status == 0 && month_first.status == 0) {
    // The same two fields, read the other way round.
    FUZZ_CHECK(day_first.day == month_first.month && day_first.month == month_first.day &&
               day_first.year == month_first.year);
  }
  return 0;
}

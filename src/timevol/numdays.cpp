#include "timevol/numdays.h"

#include <chrono>
#include <limits>

#include "text/runend.h"

namespace teklind {

namespace {

constexpr std::int64_t YEARS_PER_CYCLE = 400;
constexpr std::int64_t DAYS_PER_CYCLE = 146097;
// Years beyond chrono's are folded into the cycles next to this year.
constexpr std::int64_t BASE_YEAR = 2000;
constexpr std::int64_t CHRONO_YEARS = 32000;

// Days from 1 January 1970 to the first day of `month` (1..12) of `year`.
//
// chrono's calendar covers only years -32767..32767 but repeats every 400
// years, so a year beyond is folded into one cycle and the whole cycles are
// added back in 64 bits: any 32-bit year, in constant time.
//
// chrono counts 29 February of year 0, which this program's calendar does not
// have (year 0 is a common year), so every month that begins before
// 1 March of year 0 lies one day nearer to 1970 here.
std::int64_t first_of_month(std::int64_t year, std::int32_t month) {
  // Every Day number counts from 1 January 1970.
  if (year == 1970 && month == 1) return 0;
  // Whole cycles moved out of the year, so that chrono sees a year within
  // 400 of BASE_YEAR; the four-digit years of real dates need none.
  std::int64_t cycles = 0;
  if (year < -CHRONO_YEARS || year > CHRONO_YEARS) {
    cycles = year / YEARS_PER_CYCLE - BASE_YEAR / YEARS_PER_CYCLE;
  }
  const std::chrono::year_month_day first{
      std::chrono::year{static_cast<int>(year - cycles * YEARS_PER_CYCLE)},
      std::chrono::month{static_cast<unsigned>(month)}, std::chrono::day{1}};
  std::int64_t days = std::chrono::sys_days{first}.time_since_epoch().count();
  days += cycles * DAYS_PER_CYCLE;
  if (year < 0 || (year == 0 && month <= 2)) ++days;
  return days;
}

constexpr bool is_month(std::int32_t month) { return month >= 1 && month <= 12; }

std::int32_t checked_count(std::int64_t count) {
  // The callers count from 1 January 1970 to four-digit years; a count
  // that does not fit a Day number is a call against the contract.
  if (count < std::numeric_limits<std::int32_t>::min() ||
      count > std::numeric_limits<std::int32_t>::max()) {
    REPORT_CALL_ERROR("NUMDAYS");
  }
  return static_cast<std::int32_t>(count);
}

}  // namespace

bool LEAP_YEAR(std::int32_t year) {
  // Remainders truncate toward zero, so year -4 is a leap year and -100 is
  // not; year 0 is a common year.
  return (year % 4 == 0 && year % 100 != 0) || (year != 0 && year % 400 == 0);
}

std::int32_t NUMDAYS(std::int32_t day1, std::int32_t month1, std::int32_t year1, std::int32_t day2,
                     std::int32_t month2, std::int32_t year2) {
  // Within one month the days are simply subtracted, whatever the month.
  if (year1 == year2 && month1 == month2) {
    return checked_count(static_cast<std::int64_t>(day2) - day1);
  }

  // The count runs month by month from the earlier date's month to the
  // later date's month, then adds the later day and takes away the earlier
  // one: days are not checked but enter arithmetically (day 32 of January is
  // 1 February, day 0 the last day of the month before). With both months
  // real months, that is the difference of the two dates' places in the
  // calendar, whichever is earlier.
  if (is_month(month1) && is_month(month2)) {
    return checked_count((first_of_month(year2, month2) + day2) -
                         (first_of_month(year1, month1) + day1));
  }

  const bool second_earlier = year2 < year1 || (year2 == year1 && month2 < month1);
  const std::int32_t early_day = second_earlier ? day2 : day1;
  const std::int32_t early_month = second_earlier ? month2 : month1;
  const std::int32_t early_year = second_earlier ? year2 : year1;
  const std::int32_t late_day = second_earlier ? day1 : day2;
  const std::int32_t late_month = second_earlier ? month1 : month2;
  const std::int32_t late_year = second_earlier ? year1 : year2;

  // The month-by-month count never reaches a later month outside 1..12, and
  // has no length for an earlier month below 1.
  if (!is_month(late_month) || early_month < 1) REPORT_CALL_ERROR("NUMDAYS");

  // An earlier month above 12 has no months left in its year: the count
  // starts from January of the next year (the later date then lies in a
  // later year, as its month is at most 12).
  const std::int64_t count = (first_of_month(late_year, late_month) + late_day) -
                             (first_of_month(std::int64_t{early_year} + 1, 1) + early_day);
  return checked_count(second_earlier ? -count : count);
}

}  // namespace teklind

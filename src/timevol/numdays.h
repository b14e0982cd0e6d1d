// Calendar day counts on the Gregorian calendar, in which this program
// counts year 0 as a common year.
#pragma once

#include <cstdint>

namespace teklind {

// Days from (day1, month1, year1) to (day2, month2, year2): positive when the
// second date is later. Days are not checked (day 32 of January counts as
// 1 February, day 0 as the last day of the month before). Within one month
// of one year the days are subtracted whatever the month; otherwise an
// earlier month above 12 counts from January of the next year, and a later
// month outside 1..12, an earlier month below 1 or a count beyond 32 bits
// is a call error. Any 32-bit year is counted, in constant time.
[[nodiscard]] std::int32_t NUMDAYS(std::int32_t day1, std::int32_t month1, std::int32_t year1,
                                   std::int32_t day2, std::int32_t month2, std::int32_t year2);

[[nodiscard]] bool LEAP_YEAR(std::int32_t year);

}  // namespace teklind

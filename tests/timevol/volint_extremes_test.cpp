// Volumes over the longest intervals Day numbers can describe: the lengths in
// seconds run far past 32 bits and must come out exact.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "timevol/volint.h"

namespace teklind {
namespace {

constexpr std::int32_t LOWEST = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t HIGHEST = std::numeric_limits<std::int32_t>::max();

TEST(VolIntExtremes, IntervalsFarBeyond32BitsOfSeconds) {
  struct Case {
    std::int32_t day1, sec1, day2, sec2;
    double factor;  // flow time units per day; the flow is 1 throughout
    double volume;
  };
  const Case cases[] = {
      // From the first day of year -999 to the last of 9999.
      {-1084404, 0, 2932896, 0, 1, 4017300},
      {-1084404, 0, 2932896, 86399, 86400, 4017300.0 * 86400 + 86399},
      // From the lowest Day number to the highest.
      {LOWEST, 0, HIGHEST, 0, 1, 4294967295.0},
      {LOWEST, 0, HIGHEST, 86399, 86400, 4294967295.0 * 86400 + 86399},
  };
  for (const Case& c : cases) {
    const std::int32_t days[] = {c.day1, 0, c.day2};
    const std::int32_t seconds[] = {c.sec1, 0, c.sec2};
    const double flows[] = {1, 1, 1};
    for (const bool in_order : {false, true}) {
      double result = 0;
      ASSERT_EQ(VOLINT({3, days, seconds, flows, in_order}, c.day1, c.sec1, c.day2, c.sec2, result,
                       c.factor),
                0);
      // Seconds times the factor may round in the last bit; a length
      // wrapped around in 32 bits would be off by far more.
      EXPECT_DOUBLE_EQ(result, c.volume) << c.day1 << " to " << c.day2;
    }
  }
}

}  // namespace
}  // namespace teklind

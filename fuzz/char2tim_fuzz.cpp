// CHAR2TIM on any text. A time it accepts must be a time of day (hours
// 0..23, minutes and seconds 0..59), whose seconds of the day lie in 0..86399,
// and written out again it must read back the same.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_check.h"
#include "timevol/char2tim.h"
#include "timevol/moment.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace teklind;
  using namespace teklind::fuzz;

  const std::string text(as_text(data, size));  // its own allocation, for exact bounds
  std::int32_t hours = -1;
  std::int32_t minutes = -1;
  std::int32_t seconds = -1;
  const std::int32_t status = CHAR2TIM(text, hours, minutes, seconds);
  FUZZ_CHECK(status == 0 || status == 1);
  if (status != 0) return 0;

  FUZZ_CHECK(hours >= 0 && hours <= 23);
  FUZZ_CHECK(minutes >= 0 && minutes <= 59);
  FUZZ_CHECK(seconds >= 0 && seconds <= 59);
  // The moment's reading of the same text agrees.
  std::int32_t of_day = -1;
  FUZZ_CHECK(read_moment_seconds(text, of_day));
  FUZZ_CHECK(of_day == hours * 3600 + minutes * 60 + seconds);
  FUZZ_CHECK(of_day >= 0 && of_day <= 86399);

  char again_text[16];
  std::snprintf(again_text, sizeof again_text, "%d:%d:%d", hours, minutes, seconds);
  std::int32_t h = -1;
  std::int32_t m = -1;
  std::int32_t s = -1;
  FUZZ_CHECK(CHAR2TIM(again_text, h, m, s) == 0);
  FUZZ_CHECK(h == hours && m == minutes && s == seconds);
  return 0;
}

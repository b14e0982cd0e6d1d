// READROSL on any site sample line, split by LINESPLIT as the scan splits
// it. The verdict must be that of the line's checks taken in their order
// (date, time, value, lower limit, exclusion mark); a good line gives a
// sample in range; READROSL prints nothing, and the scan's message for a
// bad line is exactly one error message naming the line and the file, in
// lines of at most 78 characters.
//
// The first byte of the input chooses the date order and the line number
// (some beyond 32 bits); the rest is the line.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "driver/samplefault.h"
#include "fuzz_check.h"
#include "support/shared_state.h"
#include "text/dateorder.h"
#include "text/linsplit.h"
#include "text/num2char.h"
#include "timevol/char2dat.h"
#include "timevol/char2tim.h"
#include "timevol/numdays.h"
#include "timevol/readrosl.h"

namespace teklind::fuzz {
namespace {

constexpr std::string_view FILE_NAME = "flows.txt";

std::string_view item(std::int32_t k) {
  return line_buffer.view().substr(static_cast<std::size_t>(item_start[k] - 1),
                                   static_cast<std::size_t>(item_end[k] - item_start[k] + 1));
}

// The message the line deserves, by checks of our own in the reader's order;
// empty for a good line.
std::string expected_message(std::int32_t item_count) {
  std::int32_t a = 0;
  std::int32_t b = 0;
  std::int32_t c = 0;
  if (CHAR2DAT(item(2), a, b, c) != 0) return "illegal date at line ";
  if (CHAR2TIM(item(3), a, b, c) != 0) return "illegal time at line ";
  double value = 0;
  if (CHAR2DOUBLE(4, value) != 0) return "cannot read sample value at line ";
  if (value < -1.0E37) return "illegal sample value at line ";
  if (item_count == 5) {
    const std::string_view mark = item(5);
    const bool x = (mark[0] == 'x' || mark[0] == 'X') && (mark.size() == 1 || mark[1] == ' ');
    if (!x) return "illegal optional fifth item on line ";
  }
  return {};
}

}  // namespace
}  // namespace teklind::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace teklind;
  using namespace teklind::fuzz;
  if (size == 0) return 0;

  testing::reset_shared_state();
  testing::FakeConsole console;
  date_order = (data[0] & 1) != 0 ? DAY_FIRST : MONTH_FIRST;
  constexpr std::int64_t LINE_NUMBERS[] = {
      1, 4711, std::numeric_limits<std::int32_t>::max(),
      std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1,
      std::numeric_limits<std::int64_t>::max()};
  const std::int64_t line_number = LINE_NUMBERS[(data[0] >> 1) % 5];

  line_buffer.assign(as_text(data + 1, size - 1));
  std::int32_t item_count = 5;
  if (LINESPLIT(5) != 0) {
    item_count = 4;
    if (LINESPLIT(4) != 0) return 0;  // the scan refuses such a line itself
  }
  const std::string expected = expected_message(item_count);

  std::int32_t day = 0;
  std::int32_t seconds = 0;
  double value = 0;
  const SampleFault fault = READROSL(item_count, day, seconds, value);
  FUZZ_CHECK(console.out().empty());
  if (fault != SampleFault::None) show_sample_fault(fault, line_number, FILE_NAME);

  const std::string out = console.out();
  FUZZ_CHECK(console.err().empty());
  if (expected.empty()) {
    FUZZ_CHECK(fault == SampleFault::None);
    FUZZ_CHECK(out.empty());
    FUZZ_CHECK(day >= NUMDAYS(1, 1, 1970, 1, 1, -999) && day <= NUMDAYS(1, 1, 1970, 31, 12, 9999));
    FUZZ_CHECK(seconds >= 0 && seconds <= 86399);
    FUZZ_CHECK(std::isfinite(value) && value >= -1.0E37);
    return 0;
  }

  FUZZ_CHECK(fault != SampleFault::None);
  FUZZ_CHECK(out.rfind("\n Error: " + expected, 0) == 0);
  FixedText<15> number;
  line_number_text(line_number, number);
  FUZZ_CHECK(out.find(std::string(number.trimmed())) != std::string::npos);
  FUZZ_CHECK(out.find(FILE_NAME) != std::string::npos);
  FUZZ_CHECK(out.back() == '\n');
  std::size_t begin = 0;
  while (begin < out.size()) {
    const std::size_t end = out.find('\n', begin);
    FUZZ_CHECK(end - begin <= 78);
    begin = end + 1;
  }
  return 0;
}

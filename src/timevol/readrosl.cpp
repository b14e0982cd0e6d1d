#include "timevol/readrosl.h"

#include "files/writmess.h"
#include "text/casetran.h"
#include "text/fixedtext.h"
#include "text/linsplit.h"
#include "text/num2char.h"
#include "text/syntax.h"
#include "timevol/char2dat.h"
#include "timevol/char2tim.h"
#include "timevol/numdays.h"

namespace teklind {

namespace {

[[nodiscard]] std::int32_t fault(std::string_view what, std::int64_t line_number,
                                 std::string_view file_name, std::string_view tail = {}) {
  FixedText<15> line_text;
  line_number_text(line_number, line_text);
  compose_message(
      {what, line_text.trimmed(), " of site sample file ", trim_trailing(file_name), tail});
  WRITE_MESSAGE({.error = true, .blank_before = true});
  return 1;
}

}  // namespace

std::int32_t SECONDS_BETWEEN(std::int32_t h1, std::int32_t m1, std::int32_t s1, std::int32_t h2,
                             std::int32_t m2, std::int32_t s2) {
  return static_cast<std::int32_t>(
      syntax::time_seconds(std::int64_t{h2} - h1, std::int64_t{m2} - m1, std::int64_t{s2} - s1));
}

std::int32_t READROSL(std::int32_t item_count, std::int32_t& day, std::int32_t& seconds,
                      double& value, std::int64_t line_number, std::string_view file_name) {
  std::int32_t d = 0;
  std::int32_t m = 0;
  std::int32_t y = 0;
  if (CHAR2DAT(line_item(2), d, m, y) != 0) {
    return fault("illegal date at line ", line_number, file_name);
  }
  day = NUMDAYS(1, 1, 1970, d, m, y);

  std::int32_t hours = 0;
  std::int32_t minutes = 0;
  std::int32_t secs = 0;
  if (CHAR2TIM(line_item(3), hours, minutes, secs) != 0) {
    return fault("illegal time at line ", line_number, file_name);
  }
  seconds = SECONDS_BETWEEN(0, 0, 0, hours, minutes, secs);

  if (CHAR2DOUBLE(4, value) != 0) {
    return fault("cannot read sample value at line ", line_number, file_name);
  }
  if (value < syntax::LOWEST_SAMPLE_VALUE) {
    return fault("illegal sample value at line ", line_number, file_name,
                 "; lower limit is -1.0E37.");
  }
  if (item_count != 5) return 0;

  // The mark in lower case, blank-padded to two characters: a longer item
  // is not the mark.
  constexpr char MARK[] = {syntax::EXCLUSION_MARK, ' '};
  FixedText<2> mark(line_item(5));
  CASETRANS(mark, "lo");
  if (mark.view() == std::string_view(MARK, 2)) return 0;
  return fault("illegal optional fifth item on line ", line_number, file_name,
               "; item must be \"x\" if present.");
}

}  // namespace teklind

#include "timevol/readrosl.h"

#include "text/casetran.h"
#include "text/fixedtext.h"
#include "text/linsplit.h"
#include "text/syntax.h"
#include "timevol/char2dat.h"
#include "timevol/char2tim.h"
#include "timevol/numdays.h"

namespace teklind {

std::int32_t SECONDS_BETWEEN(std::int32_t h1, std::int32_t m1, std::int32_t s1, std::int32_t h2,
                             std::int32_t m2, std::int32_t s2) {
  return static_cast<std::int32_t>(
      syntax::time_seconds(std::int64_t{h2} - h1, std::int64_t{m2} - m1, std::int64_t{s2} - s1));
}

SampleFault READROSL(std::int32_t item_count, std::int32_t& day, std::int32_t& seconds,
                     double& value) {
  std::int32_t d = 0;
  std::int32_t m = 0;
  std::int32_t y = 0;
  if (CHAR2DAT(line_item(2), d, m, y) != 0) {
    return SampleFault::Date;
  }
  day = NUMDAYS(1, 1, 1970, d, m, y);

  std::int32_t hours = 0;
  std::int32_t minutes = 0;
  std::int32_t secs = 0;
  if (CHAR2TIM(line_item(3), hours, minutes, secs) != 0) {
    return SampleFault::Time;
  }
  seconds = SECONDS_BETWEEN(0, 0, 0, hours, minutes, secs);

  if (CHAR2DOUBLE(4, value) != 0) {
    return SampleFault::Value;
  }
  if (value < syntax::LOWEST_SAMPLE_VALUE) {
    return SampleFault::BelowLowest;
  }
  if (item_count != 5) return SampleFault::None;

  // The mark in lower case, blank-padded to two characters: a longer item
  // is not the mark.
  constexpr char MARK[] = {syntax::EXCLUSION_MARK, ' '};
  FixedText<2> mark(line_item(5));
  CASETRANS(mark, "lo");
  if (mark.view() == std::string_view(MARK, 2)) return SampleFault::None;
  return SampleFault::FifthItem;
}

}  // namespace teklind

/*
 * Reads one split line of the site sample file: items 2 and 3 become a day number and seconds
 * through read_moment, item 4 the flow value, and a fifth item, when present, must be the
 * exclusion mark; the first fault found is returned.
 */
#include "timevol/readrosl.h"

#include "text/casetran.h"
#include "text/fixedtext.h"
#include "text/linsplit.h"
#include "text/syntax.h"
#include "timevol/moment.h"

namespace teklind {

SampleFault READROSL(std::int32_t item_count, std::int32_t& day, std::int32_t& seconds,
                     double& value) {
  Moment moment;
  switch (read_moment(line_item(2), line_item(3), moment)) {
    case MomentFault::Date:
      return SampleFault::Date;
    case MomentFault::Time:
      return SampleFault::Time;
    case MomentFault::None:
      break;
  }
  // Written before the value is read, so a Value or BelowLowest fault still leaves them set.
  day = moment.day;
  seconds = moment.seconds;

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
  // Lowered, so X and x both match the mark.
  CASETRANS(mark, "lo");
  if (mark.view() == std::string_view(MARK, 2)) return SampleFault::None;
  return SampleFault::FifthItem;
}

}  // namespace teklind

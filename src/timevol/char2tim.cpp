/*
 * Reads a time of day from the trimmed working copy. The hours run up to the first separator, the
 * minutes up to the next, and the seconds to the end; each field is a signed integer checked
 * against its range. Any failure returns 1, possibly after earlier fields were already set.
 */
#include "timevol/char2tim.h"

#include "text/fixedtext.h"
#include "text/syntax.h"
#include "timevol/intfield.h"

namespace teklind {

namespace {

using syntax::is_time_separator;
using timevol_detail::read_integer_field;  // the fields as TEXT_TO_INTEGER reads them
using timevol_detail::working_copy;

}  // namespace

std::int32_t CHAR2TIM(std::string_view text, std::int32_t& hours, std::int32_t& minutes,
                      std::int32_t& seconds) {
  const std::string_view work = working_copy(text);
  const std::size_t n = work.size();
  if (n < syntax::SHORTEST_TIME) return 1;  // also the empty or blank text

  // i counts from 1, so work[i - 1] is the separator; i == 1 means the hours are empty.
  std::size_t i = 1;
  while (i <= n && !is_time_separator(work[i - 1])) ++i;
  if (i > n || i == 1) return 1;
  if (!read_integer_field(work.substr(0, i - 1), hours)) return 1;
  if (hours < 0 || hours > syntax::TIME_FIELDS[0].highest)
    return 1;  // midnight is 0:00:00, never 24:00:00

  // At least m:s, three characters, must follow; for "1:2" n - i is 1, so it fails.
  if (n - i < syntax::SHORTEST_TIME_AFTER_HOURS) return 1;
  std::size_t j = i + 1;
  while (j <= n && !is_time_separator(work[j - 1])) ++j;
  if (j > n || j == i + 1) return 1;
  if (!read_integer_field(work.substr(i, j - i - 1), minutes)) return 1;
  if (minutes < 0 || minutes > syntax::TIME_FIELDS[1].highest) return 1;

  // The seconds are required.
  if (j == n) return 1;
  if (!read_integer_field(work.substr(j), seconds)) return 1;
  if (seconds < 0 || seconds > syntax::TIME_FIELDS[2].highest) return 1;
  return 0;
}

}  // namespace teklind

#include "timevol/char2dat.h"

#include "text/dateorder.h"
#include "text/fixedtext.h"
#include "text/syntax.h"
#include "timevol/intfield.h"
#include "timevol/numdays.h"

namespace teklind {

namespace {

using syntax::is_date_separator;
using timevol_detail::read_integer_field;  // the fields as TEXT_TO_INTEGER reads them
using timevol_detail::working_copy;

}  // namespace

std::int32_t TEXT_TO_INTEGER(std::string_view text, std::int32_t& value) {
  // One integer field as wide as the text: an optional sign, then digits
  // only. A blank, a point or a separator anywhere in it is not an integer,
  // nor is a sign alone; nor is a value beyond 32 bits.
  return timevol_detail::read_integer_field(text, value) ? 0 : 1;
}

std::int32_t CHAR2DAT(std::string_view text, std::int32_t& day, std::int32_t& month,
                      std::int32_t& year) {
  const std::string_view work = working_copy(text);
  const std::size_t n = work.size();
  if (n < syntax::SHORTEST_DATE) return 1;  // also the empty or blank text

  // Day first or month first, as settings.fig says; month first otherwise.
  const bool day_first = date_order == DAY_FIRST;
  std::int32_t& first_field = day_first ? day : month;
  std::int32_t& second_field = day_first ? month : day;

  std::size_t i = 1;
  while (i <= n && !is_date_separator(work[i - 1])) ++i;
  if (i > n || i == 1) return 1;
  if (!read_integer_field(work.substr(0, i - 1), first_field)) return 1;

  if (n - i < syntax::SHORTEST_DATE_AFTER_DAY) return 1;
  std::size_t j = i + 1;
  while (j <= n && !is_date_separator(work[j - 1])) ++j;
  if (j > n || j == i + 1) return 1;
  if (!read_integer_field(work.substr(i, j - i - 1), second_field)) return 1;

  if (day < 1 || day > syntax::HIGHEST_DAY) return 1;
  if (month < 1 || month > syntax::HIGHEST_MONTH) return 1;
  if (day == 31 && (month == 2 || month == 4 || month == 6 || month == 9 || month == 11)) {
    return 1;
  }
  if (day == 30 && month == 2) return 1;
  if (n - j != syntax::YEAR_WIDTH) return 1;
  if (!read_integer_field(work.substr(j), year)) return 1;
  if (day == 29 && month == 2 && !LEAP_YEAR(year)) return 1;
  return 0;
}

}  // namespace teklind

#include "timevol/char2tim.h"

#include "text/fixedtext.h"
#include "timevol/intfield.h"

namespace teklind {

namespace {

constexpr bool is_time_separator(char c) { return c == ':' || c == '.'; }

using timevol_detail::read_integer_field;  // the fields as TEXT_TO_INTEGER reads them
using timevol_detail::working_copy;

}  // namespace

std::int32_t CHAR2TIM(std::string_view text, std::int32_t& hours, std::int32_t& minutes,
                      std::int32_t& seconds) {
  const std::string_view work = working_copy(text);
  const std::size_t n = work.size();
  if (n < 5) return 1;  // also the empty or blank text

  // Nearly every time in a site sample file is written hh:mm:ss; read that
  // form at once. It gives what the field-by-field reading below gives.
  if (n == 8 && is_time_separator(work[2]) && is_time_separator(work[5])) {
    const auto digit = [&](std::size_t k) {
      return static_cast<unsigned>(static_cast<unsigned char>(work[k])) - unsigned{'0'};
    };
    const unsigned d[6] = {digit(0), digit(1), digit(3), digit(4), digit(6), digit(7)};
    if (d[0] <= 9 && d[1] <= 9 && d[2] <= 9 && d[3] <= 9 && d[4] <= 9 && d[5] <= 9) {
      const auto h = static_cast<std::int32_t>(d[0] * 10 + d[1]);
      const auto m = static_cast<std::int32_t>(d[2] * 10 + d[3]);
      const auto sec = static_cast<std::int32_t>(d[4] * 10 + d[5]);
      hours = h;
      if (h > 23) return 1;
      minutes = m;
      if (m > 59) return 1;
      seconds = sec;
      return sec > 59 ? 1 : 0;
    }
  }

  std::size_t i = 1;
  while (i <= n && !is_time_separator(work[i - 1])) ++i;
  if (i > n || i == 1) return 1;
  if (!read_integer_field(work.substr(0, i - 1), hours)) return 1;
  if (hours < 0 || hours > 23) return 1;  // midnight is 0:00:00, never 24:00:00

  if (n - i < 3) return 1;
  std::size_t j = i + 1;
  while (j <= n && !is_time_separator(work[j - 1])) ++j;
  if (j > n || j == i + 1) return 1;
  if (!read_integer_field(work.substr(i, j - i - 1), minutes)) return 1;
  if (minutes < 0 || minutes > 59) return 1;

  // The seconds are required.
  if (j == n) return 1;
  if (!read_integer_field(work.substr(j), seconds)) return 1;
  if (seconds < 0 || seconds > 59) return 1;
  return 0;
}

}  // namespace teklind

#include "timevol/dat2iso.h"

#include <chrono>
#include <cstdlib>

namespace teklind {

namespace {

void append_digits(std::string& text, std::int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (digits.size() < static_cast<std::size_t>(width)) {
    text.append(static_cast<std::size_t>(width) - digits.size(), '0');
  }
  text += digits;
}

}  // namespace

std::string iso_offset_text(std::int32_t offset_seconds) {
  // Zones are whole minutes from UTC; a part of a minute is not written.
  const std::int64_t minutes = std::abs(std::int64_t{offset_seconds}) / 60;
  std::string text(1, offset_seconds < 0 ? '-' : '+');
  append_digits(text, minutes / 60, 2);
  text += ':';
  append_digits(text, minutes % 60, 2);
  return text;
}

std::string iso_moment_text(std::int32_t day, std::int32_t seconds,
                            std::optional<std::int32_t> offset_seconds) {
  using namespace std::chrono;
  // chrono has a 29 February in year 0, this program's calendar does not:
  // before 1 March of year 0 every Day number names the date chrono gives
  // one day earlier. Day numbers span about 5.9 million years, within
  // chrono's days but not its years, so years are moved by whole 400-year
  // cycles of 146097 days first.
  constexpr std::int64_t DAYS_PER_CYCLE = 146097;
  constexpr std::int64_t YEARS_PER_CYCLE = 400;
  const std::int64_t march_of_year_0 = sys_days{year{0} / March / 1}.time_since_epoch().count();
  std::int64_t chrono_day = day;
  if (chrono_day < march_of_year_0) --chrono_day;
  const std::int64_t cycles = chrono_day / DAYS_PER_CYCLE;
  const year_month_day date{sys_days{days{chrono_day - cycles * DAYS_PER_CYCLE}}};
  const std::int64_t y = static_cast<int>(date.year()) + cycles * YEARS_PER_CYCLE;

  std::string text;
  if (y < 0) {
    text += '-';
  } else if (y > 9999) {
    text += '+';
  }
  append_digits(text, y < 0 ? -y : y, 4);
  text += '-';
  append_digits(text, static_cast<unsigned>(date.month()), 2);
  text += '-';
  append_digits(text, static_cast<unsigned>(date.day()), 2);
  text += 'T';
  append_digits(text, seconds / 3600, 2);
  text += ':';
  append_digits(text, seconds / 60 % 60, 2);
  text += ':';
  append_digits(text, seconds % 60, 2);
  if (offset_seconds) text += iso_offset_text(*offset_seconds);
  return text;
}

}  // namespace teklind

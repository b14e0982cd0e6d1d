#include "timevol/moment.h"

#include <limits>

#include "text/syntax.h"
#include "timevol/char2dat.h"
#include "timevol/char2tim.h"
#include "timevol/numdays.h"

namespace teklind {

static_assert(syntax::time_seconds(syntax::TIME_FIELDS[0].highest + 1, 0, 0) == SECONDS_PER_DAY);

std::optional<Moment> Moment::plus_seconds(std::int64_t offset) const {
  // Whole days and the rest, rounded towards the earlier day, so that the
  // seconds stay within the day whatever the sign. Every 32-bit day and
  // 64-bit offset within a few hundred billion years fits the sum.
  const std::int64_t total = std::int64_t{seconds} + offset % SECONDS_PER_DAY;
  std::int64_t days = std::int64_t{day} + offset / SECONDS_PER_DAY + total / SECONDS_PER_DAY;
  std::int64_t rest = total % SECONDS_PER_DAY;
  if (rest < 0) {
    rest += SECONDS_PER_DAY;
    --days;
  }
  if (days < std::numeric_limits<std::int32_t>::min() ||
      days > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return Moment{static_cast<std::int32_t>(days), static_cast<std::int32_t>(rest)};
}

bool read_moment_day(std::string_view date, std::int32_t& day) {
  std::int32_t d = 0;
  std::int32_t m = 0;
  std::int32_t y = 0;
  if (CHAR2DAT(date, d, m, y) != 0) return false;
  day = moment_day(d, m, y);
  return true;
}

std::int32_t moment_day(std::int32_t day, std::int32_t month, std::int32_t year) {
  return NUMDAYS(1, 1, 1970, day, month, year);
}

bool read_moment_seconds(std::string_view time, std::int32_t& seconds) {
  std::int32_t hours = 0;
  std::int32_t minutes = 0;
  std::int32_t secs = 0;
  if (CHAR2TIM(time, hours, minutes, secs) != 0) return false;
  seconds = static_cast<std::int32_t>(syntax::time_seconds(hours, minutes, secs));
  return true;
}

MomentFault read_moment(std::string_view date, std::string_view time, Moment& moment) {
  if (!read_moment_day(date, moment.day)) return MomentFault::Date;
  if (!read_moment_seconds(time, moment.seconds)) return MomentFault::Time;
  return MomentFault::None;
}

}  // namespace teklind

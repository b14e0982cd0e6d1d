#include "timevol/isotime.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "text/fixedtext.h"
#include "text/syntax.h"
#include "timevol/dat2iso.h"
#include "timevol/numdays.h"

namespace teklind {

namespace {

// No zone on Earth is further from UTC than 14 hours; ISO 8601 readers
// commonly take up to 18.
constexpr std::int32_t LONGEST_OFFSET_MINUTES = 18 * 60;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads `width` digits at `at` of `text`; false where one is not a digit.
bool digits(std::string_view text, std::size_t at, std::size_t width, std::int32_t& value) {
  if (at + width > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (!is_digit(text[i])) return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// The day number of an ISO date yyyy-mm-dd at the start of `text`.
IsoFault read_date(std::string_view text, std::int32_t& day_number) {
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  if (!digits(text, 0, 4, year) || text[4] != '-' || !digits(text, 5, 2, month) ||
      text.size() < 8 || text[7] != '-' || !digits(text, 8, 2, day)) {
    return IsoFault::Syntax;
  }
  if (month < 1 || month > syntax::HIGHEST_MONTH || day < 1) return IsoFault::Date;
  constexpr std::int32_t DAYS_IN_MONTH[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (day > DAYS_IN_MONTH[month - 1] || (month == 2 && day == 29 && !LEAP_YEAR(year))) {
    return IsoFault::Date;
  }
  day_number = moment_day(day, month, year);
  return IsoFault::None;
}

}  // namespace

IsoFault read_iso_offset(std::string_view text, std::int32_t& minutes) {
  if (text == "Z" || text == "z") {
    minutes = 0;
    return IsoFault::None;
  }
  if (text.size() < 3 || (text[0] != '+' && text[0] != '-')) return IsoFault::Offset;
  std::int32_t hours = 0;
  std::int32_t mins = 0;
  if (!digits(text, 1, 2, hours)) return IsoFault::Offset;
  if (text.size() == 6 && text[3] == ':') {
    if (!digits(text, 4, 2, mins)) return IsoFault::Offset;
  } else if (text.size() == 5) {
    if (!digits(text, 3, 2, mins)) return IsoFault::Offset;
  } else if (text.size() != 3) {
    return IsoFault::Offset;
  }
  if (mins > 59) return IsoFault::Offset;
  minutes = hours * 60 + mins;
  if (minutes > LONGEST_OFFSET_MINUTES) return IsoFault::Offset;
  if (text[0] == '-') minutes = -minutes;
  return IsoFault::None;
}

namespace {

// A time hh:mm or hh:mm:ss, a zero fraction, and an offset: the whole of
// `text`.
IsoFault read_time_and_offset(std::string_view text, IsoTime& read) {
  std::int32_t hours = 0;
  std::int32_t minutes = 0;
  std::int32_t seconds = 0;
  if (!digits(text, 0, 2, hours) || text.size() < 5 || text[2] != ':' ||
      !digits(text, 3, 2, minutes)) {
    return IsoFault::Syntax;
  }
  std::size_t at = 5;
  if (at < text.size() && text[at] == ':') {
    if (!digits(text, at + 1, 2, seconds)) return IsoFault::Syntax;
    at += 3;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
      // Instants between whole seconds are not kept by the sample table:
      // a fraction is taken only when it changes nothing.
      const std::size_t first = ++at;
      bool zero = true;
      for (; at < text.size() && is_digit(text[at]); ++at) {
        if (text[at] != '0') zero = false;
      }
      if (at == first) return IsoFault::Syntax;
      if (!zero) return IsoFault::Fraction;
    }
  }
  // A fraction belongs to the seconds: after minutes it is not ISO.
  if (at < text.size() && (text[at] == '.' || text[at] == ',')) return IsoFault::Syntax;
  if (hours > syntax::TIME_FIELDS[0].highest || minutes > syntax::TIME_FIELDS[1].highest ||
      seconds > syntax::TIME_FIELDS[2].highest) {
    return IsoFault::Time;
  }
  read.moment.seconds = static_cast<std::int32_t>(syntax::time_seconds(hours, minutes, seconds));
  read.offset_minutes.reset();
  if (at == text.size()) return IsoFault::None;
  std::int32_t offset = 0;
  const IsoFault fault = read_iso_offset(text.substr(at), offset);
  if (fault != IsoFault::None) return fault;
  read.offset_minutes = offset;
  return IsoFault::None;
}

constexpr std::size_t DATE_WIDTH = ISO_DATE_WIDTH;
constexpr std::size_t HMS_WIDTH = 8;  // hh:mm:ss
constexpr std::size_t HM_WIDTH = 5;   // hh:mm

}  // namespace

bool looks_iso(std::string_view text) {
  text = trim_leading(text);
  return text.size() >= 5 && is_digit(text[0]) && is_digit(text[1]) && is_digit(text[2]) &&
         is_digit(text[3]) && text[4] == '-';
}

IsoFault read_iso_time(std::string_view text, IsoTime& read) {
  IsoDateMemo none;
  return read_iso_time(text, read, none);
}

IsoFault read_iso_time_afresh(std::string_view text, IsoTime& read, IsoDateMemo& memo) {
  text = trim_trailing(trim_leading(text));
  if (text.size() < DATE_WIDTH) return IsoFault::Syntax;
  static_assert(std::tuple_size_v<decltype(memo.text)> == DATE_WIDTH);
  if (memo.held && same_iso_date(text.data(), memo.text.data())) {
    read.moment.day = memo.day;
  } else {
    const IsoFault date = read_date(text.substr(0, DATE_WIDTH), read.moment.day);
    if (date != IsoFault::None) return date;
    std::memcpy(memo.text.data(), text.data(), DATE_WIDTH);
    memo.day = read.moment.day;
    memo.held = true;
  }
  if (text.size() == DATE_WIDTH) return IsoFault::DateOnly;
  const char between = text[DATE_WIDTH];
  if (between != 'T' && between != 't' && between != ' ') return IsoFault::Syntax;
  const std::string_view rest = text.substr(DATE_WIDTH + 1);
  if (rest.size() >= HMS_WIDTH && rest[2] == ':' && rest[5] == ':' &&
      (rest.size() == HMS_WIDTH || (rest[HMS_WIDTH] != '.' && rest[HMS_WIDTH] != ','))) {
    // hh:mm:ss and no fraction, as nearly every line writes it: the
    // offset after it, where it is written as on the line before, is that
    // line's.
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
    if (!digits(rest, 0, 2, hours) || !digits(rest, 3, 2, minutes) ||
        !digits(rest, 6, 2, seconds)) {
      return IsoFault::Syntax;
    }
    if (hours > syntax::TIME_FIELDS[0].highest || minutes > syntax::TIME_FIELDS[1].highest ||
        seconds > syntax::TIME_FIELDS[2].highest) {
      return IsoFault::Time;
    }
    read.moment.seconds = static_cast<std::int32_t>(syntax::time_seconds(hours, minutes, seconds));
    const std::string_view offset = rest.substr(HMS_WIDTH);
    if (offset.empty()) {
      read.offset_minutes.reset();
      return IsoFault::None;
    }
    if (offset.size() != memo.offset_length ||
        std::memcmp(offset.data(), memo.offset_text.data(), offset.size()) != 0) {
      std::int32_t minutes_east = 0;
      const IsoFault fault = read_iso_offset(offset, minutes_east);
      if (fault != IsoFault::None) {
        read.offset_minutes.reset();
        return fault;
      }
      // Every offset read is of 6 characters or fewer.
      std::memcpy(memo.offset_text.data(), offset.data(), offset.size());
      memo.offset_length = offset.size();
      memo.offset_minutes = minutes_east;
    }
    read.offset_minutes = memo.offset_minutes;
    return IsoFault::None;
  }
  if (rest.size() == HM_WIDTH && rest[2] == ':') {
    // hh:mm alone, as RDB files write their times.
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    if (!digits(rest, 0, 2, hours) || !digits(rest, 3, 2, minutes)) return IsoFault::Syntax;
    if (hours > syntax::TIME_FIELDS[0].highest || minutes > syntax::TIME_FIELDS[1].highest) {
      return IsoFault::Time;
    }
    read.moment.seconds = static_cast<std::int32_t>(syntax::time_seconds(hours, minutes, 0));
    read.offset_minutes.reset();
    return IsoFault::None;
  }
  return read_time_and_offset(rest, read);
}

IsoFault read_iso_time(std::string_view date, std::string_view time, IsoTime& read) {
  date = trim_trailing(trim_leading(date));
  time = trim_trailing(trim_leading(time));
  if (date.size() != DATE_WIDTH) return IsoFault::Syntax;
  const IsoFault fault = read_date(date, read.moment.day);
  if (fault != IsoFault::None) return fault;
  if (time.empty()) return IsoFault::DateOnly;
  return read_time_and_offset(time, read);
}

std::string_view iso_fault_text(IsoFault fault) {
  switch (fault) {
    case IsoFault::None:
      return "";
    case IsoFault::Syntax:
      return "is not written yyyy-mm-dd hh:mm:ss (or with T between, or hh:mm)";
    case IsoFault::Date:
      return "is a date the calendar has not";
    case IsoFault::Time:
      return "has hours past 23 or minutes or seconds past 59";
    case IsoFault::Fraction:
      return "has a fraction of a second, which the samples cannot hold";
    case IsoFault::Offset:
      return "has an offset other than Z, +hh:mm, +hhmm or +hh within 18 hours";
    case IsoFault::DateOnly:
      return "is a date with no time";
  }
  return "";
}

Moment convert_moment(Moment moment, std::int32_t from, std::int32_t to) {
  // Run on every sample of a download: a shift of less than a day either
  // way, as between any two offsets of a day or less, carries at most one
  // day without a division.
  const std::int32_t shift = (to - from) * 60;
  if (shift > -SECONDS_PER_DAY && shift < SECONDS_PER_DAY && moment.day > INT32_MIN &&
      moment.day < INT32_MAX) {
    std::int32_t seconds = moment.seconds + shift;
    std::int32_t day = moment.day;
    if (seconds < 0) {
      seconds += SECONDS_PER_DAY;
      --day;
    } else if (seconds >= SECONDS_PER_DAY) {
      seconds -= SECONDS_PER_DAY;
      ++day;
    }
    return {day, seconds};
  }
  // Offsets are within 18 hours: the day stays far inside 32 bits.
  return moment.plus_seconds(std::int64_t{shift}).value_or(moment);
}

bool iso_texts(Moment moment, std::string& date, std::string& time) {
  // Written as the CSV volume file writes it, so that both files give a
  // moment the same date, in this program's calendar.
  const std::string text = iso_moment_text(moment.day, moment.seconds);
  const std::size_t t = text.find('T');
  date = text.substr(0, t);
  time = text.substr(t + 1);
  return date.size() == ISO_DATE_WIDTH;
}

}  // namespace teklind

// Times as agencies write them: ISO 8601 dates and times, with an offset or
// Z, read into a moment; moments moved from one clock to another.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "timevol/moment.h"

namespace teklind {

enum class IsoFault : std::int32_t {
  None = 0,
  Syntax,    // not yyyy-mm-dd, then T or a blank, then hh:mm or hh:mm:ss
  Date,      // a date the calendar has not
  Time,      // hours past 23, minutes or seconds past 59
  Fraction,  // a fraction of a second that is not zero
  Offset,    // an offset past 18 hours, or not Z, ±hh:mm, ±hhmm or ±hh
  DateOnly,  // a date with no time: a daily value
};

// An ISO 8601 time as read: the moment as written, and its offset when it
// carries one.
struct IsoTime {
  Moment moment;
  std::optional<std::int32_t> offset_minutes;
};

// Reads `text` as yyyy-mm-dd, then T or one blank, then hh:mm or hh:mm:ss
// (a fraction of a second is allowed only when it is zero, as in .000),
// then optionally Z, ±hh:mm, ±hhmm or ±hh. Blanks around the text are not
// counted.
[[nodiscard]] IsoFault read_iso_time(std::string_view text, IsoTime& time);

// The date last read and its day number: a download writes one date on
// every line of a day, which is then read once.
struct IsoDateMemo {
  std::array<char, 10> text{};
  std::int32_t day = 0;
  bool held = false;
  // The offset last read after a time hh:mm:ss, as written and in minutes:
  // a download writes the same one on nearly every line.
  std::array<char, 8> offset_text{};
  std::size_t offset_length = 0;  // none held
  std::int32_t offset_minutes = 0;
};

// read_iso_time() for the lines of a file, each date read once.
[[nodiscard]] IsoFault read_iso_time(std::string_view text, IsoTime& time, IsoDateMemo& memo);

// The same for a date and a time given as two texts (two items of a dates
// file line); the offset, if any, ends the time.
[[nodiscard]] IsoFault read_iso_time(std::string_view date, std::string_view time, IsoTime& read);

// Whether a text starts as an ISO 8601 date does (four digits, then '-'):
// what tells an ISO request from a native one.
[[nodiscard]] bool looks_iso(std::string_view text);

// Why an ISO time was refused, in a few words for a message.
[[nodiscard]] std::string_view iso_fault_text(IsoFault fault);

// The width of an ISO date, yyyy-mm-dd.
inline constexpr std::size_t ISO_DATE_WIDTH = 10;

// A moment on a clock `from` minutes east of UTC, read on the clock `to`
// minutes east: the day rolls over either way.
[[nodiscard]] Moment convert_moment(Moment moment, std::int32_t from, std::int32_t to);

// The moment as yyyy-mm-dd and hh:mm:ss, for the volume file. False where
// its year is outside 0000 to 9999, which a date of that form cannot hold;
// the date is then written with the year's sign and all its digits.
[[nodiscard]] bool iso_texts(Moment moment, std::string& date, std::string& time);

}  // namespace teklind

// Times as agencies write them: ISO 8601 dates and times, with an offset or
// Z, read into a moment; moments moved from one clock to another.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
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

// read_iso_time() for the lines of a file, each date read once: the route
// below for the times nearly every row writes, the whole reading for the
// rest and for every refusal.
[[nodiscard]] inline IsoFault read_iso_time(std::string_view text, IsoTime& time,
                                            IsoDateMemo& memo);

// The whole reading with the memo, which read_iso_time() above comes to
// for anything unusual.
[[nodiscard]] IsoFault read_iso_time_afresh(std::string_view text, IsoTime& time,
                                            IsoDateMemo& memo);

// An offset Z, ±hh:mm, ±hhmm or ±hh, the whole of `text`, in minutes east.
[[nodiscard]] IsoFault read_iso_offset(std::string_view text, std::int32_t& minutes);

// Whether two dates' ten characters are the same: compared as words, for
// this runs on every line of a download.
[[nodiscard]] inline bool same_iso_date(const char* a, const char* b) {
  std::uint64_t a8;
  std::uint64_t b8;
  std::uint16_t a2;
  std::uint16_t b2;
  std::memcpy(&a8, a, sizeof a8);
  std::memcpy(&b8, b, sizeof b8);
  std::memcpy(&a2, a + 8, sizeof a2);
  std::memcpy(&b2, b + 8, sizeof b2);
  static_assert(sizeof a8 + sizeof a2 == 10);
  return a8 == b8 && a2 == b2;
}

// A time on the date last read, written yyyy-mm-dd, T or a blank, then
// hh:mm, or hh:mm:ss with perhaps .000 and then Z or ±hh:mm: the forms of
// nearly every row of a download. Reads it as read_iso_time_afresh() would,
// with nothing to check but the digits; false for any other text, which is
// left to it. The memo keeps the offset where it changes.
[[nodiscard]] inline bool read_iso_time_as_before(std::string_view text, IsoTime& read,
                                                  IsoDateMemo& memo) {
  constexpr std::size_t HM_END = 16;        // yyyy-mm-ddThh:mm
  constexpr std::size_t HMS_END = 19;       // yyyy-mm-ddThh:mm:ss
  constexpr std::size_t ZERO_FRACTION = 4;  // .000
  constexpr std::size_t OFFSET_WIDTH = 6;   // ±hh:mm
  const std::size_t n = text.size();
  if (n < HM_END || !memo.held || !same_iso_date(text.data(), memo.text.data())) return false;
  const char* const t = text.data();
  const auto digit = [t](std::size_t at) { return static_cast<unsigned>(t[at]) - unsigned{'0'}; };
  if (t[10] != 'T' && t[10] != ' ' && t[10] != 't') return false;
  const unsigned hours = digit(11) * 10 + digit(12);
  if (digit(11) > 9 || digit(12) > 9 || t[13] != ':' || digit(14) > 5 || digit(15) > 9 ||
      hours > 23) {
    return false;
  }
  const unsigned minutes = digit(14) * 10 + digit(15);
  unsigned seconds = 0;
  std::size_t at = HM_END;
  if (n > HM_END) {
    if (n < HMS_END || t[16] != ':' || digit(17) > 5 || digit(18) > 9) return false;
    seconds = digit(17) * 10 + digit(18);
    at = HMS_END;
    if (n >= HMS_END + ZERO_FRACTION && t[19] == '.' && t[20] == '0' && t[21] == '0' &&
        t[22] == '0') {
      at += ZERO_FRACTION;
    }
  }
  const std::size_t offset = n - at;
  if (offset == 0) {
    read.offset_minutes.reset();
  } else if (at == HM_END) {
    return false;  // hh:mm with an offset after it
  } else if (offset == 1 && (t[at] == 'Z' || t[at] == 'z')) {
    read.offset_minutes = 0;
  } else if (offset == OFFSET_WIDTH && (t[at] == '+' || t[at] == '-')) {
    std::uint32_t first_four;
    std::uint32_t held_four;
    std::memcpy(&first_four, t + at, sizeof first_four);
    std::memcpy(&held_four, memo.offset_text.data(), sizeof held_four);
    if (memo.offset_length != OFFSET_WIDTH || first_four != held_four ||
        t[at + 4] != memo.offset_text[4] || t[at + 5] != memo.offset_text[5]) {
      std::int32_t minutes_east = 0;
      if (read_iso_offset(text.substr(at), minutes_east) != IsoFault::None) return false;
      std::memcpy(memo.offset_text.data(), t + at, OFFSET_WIDTH);
      memo.offset_length = OFFSET_WIDTH;
      memo.offset_minutes = minutes_east;
    }
    read.offset_minutes = memo.offset_minutes;
  } else {
    return false;
  }
  read.moment.day = memo.day;
  read.moment.seconds = static_cast<std::int32_t>(hours * 3600 + minutes * 60 + seconds);
  return true;
}

inline IsoFault read_iso_time(std::string_view text, IsoTime& time, IsoDateMemo& memo) {
  if (read_iso_time_as_before(text, time, memo)) return IsoFault::None;
  return read_iso_time_afresh(text, time, memo);
}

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

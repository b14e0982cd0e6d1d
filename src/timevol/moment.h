// A moment in time as the program counts it: a day number and the seconds
// into that day. Every date and time text the program reads becomes a
// moment here, by one formula, so that a request of the dates file and a
// sample of the site sample file written alike are the same moment.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace teklind {

inline constexpr std::int32_t SECONDS_PER_DAY = 86400;

struct Moment {
  std::int32_t day = 0;      // days since 1 January 1970 (before it, negative)
  std::int32_t seconds = 0;  // seconds since the start of `day`, 0..SECONDS_PER_DAY-1

  // Earlier moments compare less: by day, then by seconds.
  friend constexpr auto operator<=>(const Moment&, const Moment&) = default;

  // The same instant `offset` seconds later (earlier when negative), with
  // the day carried: how a time written with an offset from the program's
  // zone is brought into it. Empty when the day leaves 32 bits.
  [[nodiscard]] std::optional<Moment> plus_seconds(std::int64_t offset) const;
};

// What is wrong with a date and time: the first fault, the date's first.
enum class MomentFault : std::int32_t {
  None = 0,
  Date,  // not a date in the order date_order says
  Time,  // not a time of day
};

// Reads a date text (25/12/2001, in the order date_order says) and a time
// text (13:05:00) into `moment`. Returns MomentFault::None when both are
// good; otherwise `moment` is not to be used. The texts are read as given:
// a caller that cuts or pads its items does so before.
[[nodiscard]] MomentFault read_moment(std::string_view date, std::string_view time, Moment& moment);

// The two halves of read_moment, for a reader that meets the date and the
// time apart: the day number of a date text, the seconds into the day of a
// time text. Each returns false when its text is not one.
[[nodiscard]] bool read_moment_day(std::string_view date, std::int32_t& day);

// The day number of a calendar date, the one formula every reading of a
// date ends in (an ISO 8601 date, yyyy-mm-dd, too).
[[nodiscard]] std::int32_t moment_day(std::int32_t day, std::int32_t month, std::int32_t year);
[[nodiscard]] bool read_moment_seconds(std::string_view time, std::int32_t& seconds);

}  // namespace teklind

// A point in time (Day number and Seconds of day) as ISO 8601 text, for the
// files that other programs read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace teklind {

// "2023-03-01T06:00:00", and with the offset of the run's zone from UTC when
// it has one, in seconds: "2023-03-01T06:00:00+10:00", "...-03:30",
// "...+00:00". The moment itself is not moved: it is already the zone's own
// time. Years 0 to 9999 have four digits; others take a sign and at least
// four ("-0001", "+10000"), as the standard's expanded years do. Dates
// before 1 March of year 0 follow this program's calendar, in which year 0
// has no 29 February.
[[nodiscard]] std::string iso_moment_text(std::int32_t day, std::int32_t seconds,
                                          std::optional<std::int32_t> offset_seconds = {});

// An offset from UTC in seconds as ISO 8601 writes it: "+10:00", "-03:30".
[[nodiscard]] std::string iso_offset_text(std::int32_t offset_seconds);

}  // namespace teklind

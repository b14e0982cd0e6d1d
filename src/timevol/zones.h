// The zones of agency files and of a run. A zone here is a fixed offset
// from UTC: the daylight saving time of a place is the other code of its
// pair (EDT beside EST), never a rule this program applies by itself. A run
// reads and writes all its times in one zone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace teklind {

// A fixed offset from UTC, in minutes east, and the code it was named by
// (empty where it was written as an offset).
struct Zone {
  std::int32_t minutes = 0;
  std::string_view code;  // one of the table's, which lives for the whole run
  bool operator==(const Zone&) const = default;
};

// The offset of a zone code of an RDB file's tz_cd column (EST, CDT, AKST,
// UTC, ...), any case; none for a code not in the table.
[[nodiscard]] std::optional<Zone> zone_of_code(std::string_view code);

// The standard time of a code: EST for EDT, MST for MDT and so on; a code
// with no daylight saving time is its own standard time.
[[nodiscard]] Zone standard_time(const Zone& zone);

// A zone as a user names one: UTC (or Z), ±hh:mm, ±hhmm, ±hh, or a code.
[[nodiscard]] std::optional<Zone> read_zone(std::string_view text);

// The zone as the run tells it: "UTC-07:00 (MST)", "UTC+12:00", "UTC".
[[nodiscard]] std::string zone_text(const Zone& zone);

}  // namespace teklind

// Reading one line of the site sample file into a sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace teklind {

// Flows below this are taken for a missing-value code, not a flow.
inline constexpr double LOWEST_SAMPLE_VALUE = -1.0E37;

// The last date that READROSL read afresh, with its day number. Samples a
// quarter of an hour apart share their date with the line before, so a date
// written exactly as this one, in the same date order, has this day number.
struct SampleDateMemo {
  static constexpr std::size_t LONGEST = 20;  // longer dates are not remembered
  char text[32] = {};                         // the date as written; zero bytes after its length
  std::size_t length = 0;
  std::int32_t order = -1;  // the date_order it was read in; -1 none yet
  std::int32_t day = 0;
};
inline SampleDateMemo last_sample_date;

// Reads the date of a sample line afresh, as READROSL does for a date not
// written as the remembered one, and remembers it. Returns false, with no
// message, when it is not a valid date.
[[nodiscard]] bool read_sample_date(std::string_view date, std::int32_t& day);

// Reads items 2 to 4 (and 5 when item_count is 5) of the line split last in
// line_buffer: the date, the time, the flow value and the exclusion mark x.
// Returns 0 when the line is good (an excluded line included), 1 after
// showing a message that names the line and the file.
[[nodiscard]] std::int32_t READROSL(std::int32_t item_count, std::int32_t& day,
                                    std::int32_t& seconds, double& value, std::int64_t line_number,
                                    std::string_view file_name);

// Seconds from the first time of day to the second.
[[nodiscard]] std::int32_t SECONDS_BETWEEN(std::int32_t h1, std::int32_t m1, std::int32_t s1,
                                           std::int32_t h2, std::int32_t m2, std::int32_t s2);

}  // namespace teklind

// Reading one line of the site sample file into a sample.
#pragma once

#include <cstdint>
#include <string_view>

namespace teklind {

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

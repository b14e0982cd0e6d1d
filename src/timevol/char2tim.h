// Reading time-of-day texts such as 13:05:00.
#pragma once

#include <cstdint>
#include <string_view>

namespace teklind {

// Returns 0 and sets hours, minutes and seconds when `text` is a valid time
// of day (hours 0..23, all three fields present).
[[nodiscard]] std::int32_t CHAR2TIM(std::string_view text, std::int32_t& hours,
                                    std::int32_t& minutes, std::int32_t& seconds);

}  // namespace teklind

// The order in which dates are written, set once per run from settings.fig
// and consulted by the date parser for every date read.
#pragma once

#include <cstdint>

namespace teklind {

inline constexpr std::int32_t DAY_FIRST = 1;    // dd/mm/yyyy
inline constexpr std::int32_t MONTH_FIRST = 2;  // mm/dd/yyyy

// 0 until a date line of settings.fig has been read.
inline std::int32_t date_order = 0;

}  // namespace teklind

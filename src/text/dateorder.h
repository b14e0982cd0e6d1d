// The order in which dates are written, set once per run from settings.fig
// and consulted by the date parser for every date read.
#pragma once

#include <cstdint>
#include <string_view>

namespace teklind {

inline constexpr std::int32_t DAY_FIRST = 1;    // dd/mm/yyyy
inline constexpr std::int32_t MONTH_FIRST = 2;  // mm/dd/yyyy

// 0 until a date line of settings.fig has been read.
inline std::int32_t date_order = 0;
// Where the date order came from, as messages name it.
inline std::string_view date_order_source = "settings.fig";

// The date order as the user writes a date: "dd/mm/yyyy" or "mm/dd/yyyy".
inline const char* date_form() { return date_order == MONTH_FIRST ? "mm/dd/yyyy" : "dd/mm/yyyy"; }

}  // namespace teklind

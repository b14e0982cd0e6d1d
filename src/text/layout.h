// Layout rules shared by console lines and the volume file: the integer
// field and the general number form in which volumes are written.
#pragma once

#include <cstdint>
#include <string>

namespace teklind {

// The decimal digits of `value` right-aligned in `width` columns, "-" before
// a negative value; `width` "*" characters when they need more room.
std::string integer_field(std::int64_t value, int width);

// A volume as 14 columns with 7 significant digits: the fixed form for
// magnitudes from 0.1 up to 10^7 (after rounding), the exponent form with 8
// significant digits otherwise. A halfway case rounds away from zero.
// NaN and infinities give 14 "*" characters.
std::string general_number_form(double value);

}  // namespace teklind

// The correctly rounded reading of a decimal number as a double, behind one
// call: the standard library's from_chars where it reads doubles, the
// fast_float library where it does not (libc++ before 20). Never strtod,
// whose rounding and locale differ from one system to the next.
#pragma once

#include <charconv>

namespace teklind {

// Reads [first, last) as std::from_chars does with the general format: an
// optional minus sign, digits with an optional point, an optional exponent.
// A value beyond the double range either way (too large, or too small to be
// anything but zero while its digits are not all zero) gives
// std::errc::result_out_of_range with `value` untouched.
std::from_chars_result read_decimal(const char* first, const char* last, double& value);

}  // namespace teklind

// Decimal reading by the fast_float library, for standard libraries whose
// from_chars reads only integers. fast_float rounds as from_chars does but
// reports a value beyond the double range as infinity or zero; here it is
// reported as from_chars reports it.
#include <fast_float/fast_float.h>

#include <algorithm>
#include <cmath>

#include "text/decimal.h"

namespace teklind {

std::from_chars_result read_decimal(const char* first, const char* last, double& value) {
  double read = 0.0;
  const auto result = fast_float::from_chars(first, last, read);
  if (result.ec != std::errc{}) return {result.ptr, result.ec};
  const char* const exponent =
      std::find_if(first, result.ptr, [](char c) { return c == 'e' || c == 'E'; });
  const bool some_digit_not_zero =
      std::any_of(first, exponent, [](char c) { return c >= '1' && c <= '9'; });
  if (std::isinf(read) || (read == 0.0 && some_digit_not_zero)) {
    return {result.ptr, std::errc::result_out_of_range};
  }
  value = read;
  return {result.ptr, std::errc{}};
}

}  // namespace teklind

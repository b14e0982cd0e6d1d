// Decimal reading by the standard library's from_chars.
#include "text/decimal.h"

namespace teklind {

std::from_chars_result read_decimal(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}

}  // namespace teklind

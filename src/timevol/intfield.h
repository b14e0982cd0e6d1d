// Reading one integer field of a date or time text: shared by the date and
// time parsers, which read two or three fields for every line of a site
// sample file.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "text/fixedtext.h"
#include "text/syntax.h"

namespace teklind::timevol_detail {

// Dates and times are judged on their first 20 characters after any leading
// blanks; trailing blanks are not counted. Position p (from 1) of the
// working copy is its character p - 1.
inline std::string_view working_copy(std::string_view text) {
  constexpr std::size_t WORKING_LENGTH = 20;
  return trim_trailing(trim_leading(text).substr(0, WORKING_LENGTH));
}

// An optional sign, then decimal digits only, as wide as the text. Returns
// false (value untouched) for anything else, a sign alone included, and for
// values beyond 32 bits.
inline bool read_integer_field(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (!text.empty() && syntax::is_sign(text[0])) {
    negative = text[0] == syntax::MINUS;
    i = 1;
  }
  if (i == text.size()) return false;
  // Dates and times have fields of one to four digits: up to nine digits
  // cannot overflow 32 bits and need no further test.
  if (text.size() - i <= 9) {
    std::int32_t magnitude = 0;
    for (; i < text.size(); ++i) {
      const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
      if (digit > 9) return false;
      magnitude = magnitude * 10 + static_cast<std::int32_t>(digit);
    }
    value = negative ? -magnitude : magnitude;
    return true;
  }
  // Longer fields (leading zeros are allowed): the magnitude stops growing
  // once it is past any 32-bit value, so that it cannot overflow.
  constexpr std::int64_t LIMIT = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit > 9) return false;
    magnitude = magnitude * 10 + digit;
    if (magnitude > LIMIT) magnitude = LIMIT + 1;
  }
  const std::int64_t read = negative ? -magnitude : magnitude;
  if (read < std::numeric_limits<std::int32_t>::min() ||
      read > std::numeric_limits<std::int32_t>::max()) {
    return false;
  }
  value = static_cast<std::int32_t>(read);
  return true;
}

}  // namespace teklind::timevol_detail

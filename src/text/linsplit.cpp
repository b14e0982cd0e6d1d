#include "text/linsplit.h"

#include <charconv>
#include <system_error>

#include "text/decimal.h"
#include "text/runend.h"
#include "text/syntax.h"

namespace teklind {

namespace {

using syntax::is_digit;
using syntax::is_item_separator;

// The longest run of sign and digits that a mantissa or an exponent may have.
constexpr int MAX_FIELD_DIGITS = 30;
// Decimal exponents beyond this give zero or overflow with any mantissa of at
// most 30 digits; larger ones are held at it so that they cannot overflow.
constexpr int EXPONENT_LIMIT = 99999;

}  // namespace

std::int32_t LINESPLIT(std::int32_t n) {
  std::int32_t found = 0;
  return split_line(n, found);
}

std::int32_t split_line(std::int32_t n, std::int32_t& found) {
  found = 0;
  if (n > MAXITEM || n < 0) REPORT_CALL_ERROR("LINESPLIT");
  const std::string_view text = line_buffer.view();
  if (n == 0) return trimmed_length(text) == 0 ? -1 : 0;
  // Column by column, once: an item runs from a character that is not a
  // separator to the last before the next separator or the line's end. A
  // line of blanks only is blank; one of other separators has no items.
  std::int32_t k = 0;
  std::size_t column = 0;
  bool blanks_only = true;
  while (k < n) {
    while (column < LINE_LENGTH && is_item_separator(text[column])) {
      blanks_only = blanks_only && text[column] == ' ';
      ++column;
    }
    if (column == LINE_LENGTH) break;
    blanks_only = false;
    ++k;
    item_start[k] = static_cast<std::int32_t>(column + 1);
    while (column < LINE_LENGTH && !is_item_separator(text[column])) ++column;
    item_end[k] = static_cast<std::int32_t>(column);
  }
  found = k;
  if (k == n) return 0;
  return blanks_only && column == LINE_LENGTH ? -1 : 1;
}

std::int32_t CHAR2DOUBLE(std::int32_t k, double& value) {
  if (k < 1 || k > MAXITEM) REPORT_CALL_ERROR("CHAR2DOUBLE");
  const std::int32_t first = item_start[k];
  const std::int32_t last = item_end[k];
  if (first < 1 || last < first || last > static_cast<std::int32_t>(LINE_LENGTH)) {
    REPORT_CALL_ERROR("CHAR2DOUBLE");
  }
  return read_number(line_item(k), value);
}

std::int32_t read_number(std::string_view text, double& value) {
  if (text.empty()) return 1;
  const char* p = text.data();
  const char* const end = text.data() + text.size();

  // The number is checked here against the program's own syntax, then
  // converted with correct rounding by read_decimal from plain digits and an
  // exponent, composed here. Room: sign, 30 digits, 'e', sign, 6 exponent
  // digits.
  char digits[48];
  int nd = 0;

  bool negative = false;
  int sign_and_digits = 0;
  if (syntax::is_sign(*p)) {
    negative = *p == syntax::MINUS;
    ++sign_and_digits;
    ++p;
  }
  if (negative) digits[nd++] = '-';  // read_decimal's minus, whatever the file's
  const int first_digit = nd;

  // Mantissa: digits with at most one decimal point.
  int after_point = 0;
  bool point = false;
  bool any_digit = false;
  for (; p != end; ++p) {
    const char c = *p;
    if (is_digit(c)) {
      if (++sign_and_digits > MAX_FIELD_DIGITS) return 1;
      digits[nd++] = c;
      any_digit = true;
      if (point) ++after_point;
    } else if (c == syntax::DECIMAL_POINT && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any_digit) return 1;

  // Exponent: a letter E or D with an optional sign and digits, or a sign
  // and digits straight after the mantissa (1.5+3 is 1500).
  int exponent = 0;
  if (p != end) {
    const char c = *p;
    bool letter = false;
    if (syntax::is_one_of(c, syntax::EXPONENT_LETTERS)) {
      letter = true;
      ++p;
      if (p == end) return 1;  // 12E
    } else if (!syntax::is_sign(c)) {
      return 1;
    }
    bool exponent_negative = false;
    int exponent_length = 0;
    if (syntax::is_sign(*p)) {
      exponent_negative = *p == syntax::MINUS;
      ++exponent_length;
      ++p;
      // A sign alone after the letter is exponent 0 (1.5E+); a sign alone
      // after the mantissa is not a number (12+).
      if (p == end && !letter) return 1;
    }
    for (; p != end; ++p) {
      if (!is_digit(*p)) return 1;
      if (++exponent_length > MAX_FIELD_DIGITS) return 1;
      exponent = exponent * 10 + (*p - '0');
      if (exponent > EXPONENT_LIMIT) exponent = EXPONENT_LIMIT;
    }
    if (exponent_negative) exponent = -exponent;
  }

  // Value = the mantissa digits as an integer × 10^(exponent - digits after the point).
  const int scale = exponent - after_point;

  digits[nd++] = 'e';
  const auto written = std::to_chars(digits + nd, digits + sizeof digits, scale);
  double converted = 0.0;
  const auto read = read_decimal(digits, written.ptr, converted);
  if (read.ec == std::errc::result_out_of_range) {
    // Beyond the double range one way or the other: find the power of ten
    // of the leading non-zero digit. Too large is not a usable flow; too
    // small is zero of the mantissa's sign.
    int leading = first_digit;
    const int last_digit = nd - 2;  // before the 'e'
    while (leading <= last_digit && digits[leading] == '0') ++leading;
    const int magnitude = (last_digit - leading) + scale;
    if (magnitude >= 0) return 1;
    converted = negative ? -0.0 : 0.0;
  } else if (read.ec != std::errc{} || read.ptr != written.ptr) {
    return 1;
  }
  value = converted;
  return 0;
}

}  // namespace teklind

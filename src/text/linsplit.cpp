#include "text/linsplit.h"

#include <charconv>
#include <cstring>
#include <system_error>

#include "text/runend.h"

namespace teklind {

namespace {

constexpr bool is_separator(char c) { return c == ' ' || c == ',' || c == '\t'; }

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Length of the current line: its last column that is not a blank. Site
// sample lines are short and the buffer is 300 columns, so the blank padding
// is skipped eight columns at a time.
std::int32_t line_length() {
  const char* const text = line_buffer.data();
  std::size_t n = LINE_LENGTH;
  constexpr std::uint64_t BLANKS = 0x2020202020202020ULL;
  while (n % 8 != 0 && text[n - 1] == ' ') --n;
  if (n % 8 == 0) {
    while (n >= 8) {
      std::uint64_t word;
      std::memcpy(&word, text + n - 8, 8);
      if (word != BLANKS) break;
      n -= 8;
    }
    while (n > 0 && text[n - 1] == ' ') --n;
  }
  return static_cast<std::int32_t>(n);
}

// The longest run of sign and digits that a mantissa or an exponent may have.
constexpr int MAX_FIELD_DIGITS = 30;
// Decimal exponents beyond this give zero or overflow with any mantissa of at
// most 30 digits; larger ones are held at it so that they cannot overflow.
constexpr int EXPONENT_LIMIT = 99999;

}  // namespace

std::int32_t LINESPLIT(std::int32_t n) {
  if (n > MAXITEM || n < 0) REPORT_CALL_ERROR("LINESPLIT");
  const std::int32_t length = line_length();
  if (length == 0) return -1;

  const char* const text = line_buffer.data();  // column c is text[c - 1]
  std::int32_t found = 0;
  std::int32_t p = 0;  // last column looked at
  while (found != n) {
    // Skip the separators before the next item.
    while (p < length && is_separator(text[p])) ++p;
    if (p == length) return 1;
    ++found;
    item_start[found] = p + 1;
    // The item runs to the column before the next separator, or to the end
    // of the line.
    ++p;
    while (p < length && !is_separator(text[p])) ++p;
    item_end[found] = p;
    if (p == length) return found < n ? 1 : 0;
  }
  return 0;
}

std::int32_t CHAR2DOUBLE(std::int32_t k, double& value) {
  if (k < 1 || k > MAXITEM) REPORT_CALL_ERROR("CHAR2DOUBLE");
  const std::int32_t first = item_start[k];
  const std::int32_t last = item_end[k];
  if (first < 1 || last < first || last > static_cast<std::int32_t>(LINE_LENGTH)) {
    REPORT_CALL_ERROR("CHAR2DOUBLE");
  }
  const char* p = line_buffer.data() + (first - 1);
  const char* const end = line_buffer.data() + last;

  // The number is checked here against the program's own syntax, then
  // handed as plain digits with an exponent to from_chars, which rounds it
  // correctly. Room: sign, 30 digits, 'e', sign, 6 exponent digits.
  char digits[48];
  int nd = 0;

  bool negative = false;
  int sign_and_digits = 0;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++sign_and_digits;
    ++p;
  }
  if (negative) digits[nd++] = '-';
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
    } else if (c == '.' && !point) {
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
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
      letter = true;
      ++p;
      if (p == end) return 1;  // 12E
    } else if (c != '+' && c != '-') {
      return 1;
    }
    bool exponent_negative = false;
    int exponent_length = 0;
    if (*p == '+' || *p == '-') {
      exponent_negative = *p == '-';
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
  const auto read = std::from_chars(digits, written.ptr, converted);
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

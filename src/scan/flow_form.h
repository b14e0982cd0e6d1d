// The flow of a sample line as the kernels read it: the form it is written
// in (where its sign, point and exponent stand), kept for each length, so
// that a flow of a form met before needs only its digits read; short
// decimals found from one word; and the exact decimal scaling that gives
// the plain reading's value for the rest of the common forms.
//
// Internal linkage throughout, as in every header of the kernels (words.h).
#pragma once

#include <cstdint>

#include "scan/words.h"
#include "text/syntax.h"

namespace teklind::scan {
namespace {

// The longest flow text whose form is kept.
constexpr int LONGEST_FORM = 16;

// How a flow is written: where its sign, point and exponent stand. The
// flows of a file are mostly written alike (7.670, 5.392, 12.040;
// 7.8689E+00, 5.1193E-01), or by turns in a few forms of different
// lengths: a value of the form last read at its length needs none of them
// found or checked again, only its digits read.
struct DecimalForm {
  std::int32_t length = 0;  // its characters, at most LONGEST_FORM; 0: no form yet
  // In the two words of its text: the high bits of the bytes that are no
  // digit, those bytes, and what stands in them.
  std::uint64_t marks[2] = {};
  std::uint64_t mark_bytes[2] = {};
  std::uint64_t mark_text[2] = {};
  std::int32_t lead = 0;  // 1 after a sign
  // After the sign, the bytes of the digits before the point.
  std::uint64_t before = ~std::uint64_t{0};
  std::int32_t digits = 0;  // of the mantissa, at most 8, in the word after the sign
  std::int32_t decimals = 0;
  double scale = 1;                  // ten to the number of decimals
  std::int32_t exponent_column = 0;  // of the exponent's digits; 0: no exponent
  std::int32_t exponent_digits = 0;  // 1 to 3
  bool exponent_minus = false;
  bool minus = false;

  // Marks the characters of the `length` at p that are no digit (exactly:
  // a sign, a point, an exponent letter carry into no digit).
  void mark(const char* p) {
    for (int word = 0; word < 2; ++word) {
      const int n = length - 8 * word;
      const std::uint64_t chunk = eight_at(p + 8 * word);
      marks[word] = n > 0 ? not_digits(digit_values(chunk)) & first_bytes(n) : 0;
      mark_bytes[word] = (marks[word] >> 7) * 0xFF;
      mark_text[word] = chunk & mark_bytes[word];
    }
  }
};
struct DecimalForms {
  DecimalForm by_length[LONGEST_FORM + 1];
};

// The whole number the digits of the mantissa of a flow written at p in
// `form` make, its point left out.
inline std::uint64_t whole_in_form(const char* p, const DecimalForm& form) {
  const std::uint64_t after_sign = digit_values(eight_at(p + form.lead));
  const std::uint64_t packed = (after_sign & form.before) | ((after_sign >> 8) & ~form.before);
  return digits_value(packed, form.digits);
}

// The value of a flow written at p in `form` whose mantissa makes the whole
// number `whole`; false when its power of ten is not one of the exact ones
// (as exact_number finds).
inline bool value_of_whole(std::uint64_t whole_number, const char* p, const DecimalForm& form,
                           double& value) {
  const auto whole = static_cast<double>(whole_number);
  double magnitude = 0;
  if (form.exponent_column == 0) {
    magnitude = whole / form.scale;
  } else {
    const auto exponent = static_cast<int>(
        digits_value(digit_values(eight_at(p + form.exponent_column)), form.exponent_digits));
    const int power = (form.exponent_minus ? -exponent : exponent) - form.decimals;
    if (power < -syntax::LARGEST_EXACT_POWER || power > syntax::LARGEST_EXACT_POWER) return false;
    magnitude = power >= 0 ? whole * POWERS_OF_TEN.at[power] : whole / POWERS_OF_TEN.at[-power];
  }
  value = form.minus ? -magnitude : magnitude;
  return true;
}

// The value of a flow known to be written at p in `form`; false as
// value_of_whole.
inline bool value_in_form(const char* p, const DecimalForm& form, double& value) {
  return value_of_whole(whole_in_form(p, form), p, form, value);
}

// Whether the characters of one word (0 or 1) of a text of `length` at p
// are digits or the form's own characters in its places. Every byte that
// is no digit marks its own high bit (and perhaps the next one's): with the
// same marks as the form, every byte is a digit or stands where the form
// has a character that is none, and the same one.
inline bool word_in_form(const char* p, int length, const DecimalForm& form, int word) {
  const std::uint64_t chunk = eight_at(p + 8 * word);
  return (not_digits(digit_values(chunk)) & first_bytes(length - 8 * word)) == form.marks[word] &&
         ((chunk ^ form.mark_text[word]) & form.mark_bytes[word]) == 0;
}

// The value of the `length` characters at p when they are written in the
// form last read at that length; false for any other text.
inline bool same_form_decimal(const char* p, int length, const DecimalForms& forms, double& value) {
  if (length > LONGEST_FORM) return false;
  const DecimalForm& form = forms.by_length[length];
  if (form.length != length || !word_in_form(p, length, form, 0) ||
      (length > 8 && !word_in_form(p, length, form, 1))) {
    return false;
  }
  return value_in_form(p, form, value);
}

// Most flows are short decimals: at most eight digits and one point, perhaps
// after a minus sign (12.345, -0.5, 7). Their form is found from one word
// without a branch on the digits, kept in `forms`, and the value read in
// it, the one exact_number gives; false for any other text.
inline bool short_decimal(const char* p, int length, double& value, DecimalForms& forms) {
  const int lead = *p == '-' ? 1 : 0;
  const int width = length - lead;
  if (width < 1 || width > 8) return false;
  const std::uint64_t values = digit_values(eight_at(p + lead));
  const std::uint64_t others = not_digits(values) & first_bytes(width);
  DecimalForm form;
  if (others != 0) {
    // Only one point, and at least one digit beside it; the digits after
    // it move down one place.
    const int point = first_of(others) / 8;
    if ((others & (others - 1)) != 0 || width == 1 ||
        ((values >> (8 * point)) & 0xFF) != static_cast<unsigned char>('.' ^ '0')) {
      return false;
    }
    form.before = first_bytes(point);
    form.decimals = width - 1 - point;
  }
  form.length = length;
  form.mark(p);
  form.lead = lead;
  form.digits = width - (others != 0 ? 1 : 0);
  form.scale = POWERS_OF_TEN.at[form.decimals];
  form.minus = lead != 0;
  forms.by_length[length] = form;
  return value_in_form(p, form, value);
}

// Keeps the form of the `length` characters at p, a number that
// exact_number has read, when it is a mantissa of at most 8 characters with
// an exponent of 1 to 3 digits (5.1193E-01, -42e7), as flows written with
// an exponent mostly are; false when it is not.
inline bool keep_exponent_form(const char* p, int length, DecimalForms& forms) {
  if (length > LONGEST_FORM) return false;
  const int lead = *p == '-' || *p == '+' ? 1 : 0;
  int column = lead;
  int point = -1;  // its column after the sign
  while (column < length && ((p[column] >= '0' && p[column] <= '9') || p[column] == '.')) {
    if (p[column] == '.') point = column - lead;
    ++column;
  }
  const int mantissa = column;
  if (mantissa > 8 || mantissa == length) return false;
  ++column;  // the exponent letter
  const bool exponent_minus = p[column] == '-';
  if (p[column] == '-' || p[column] == '+') ++column;
  const int exponent_digits = length - column;
  if (exponent_digits < 1 || exponent_digits > 3) return false;
  DecimalForm& form = forms.by_length[length];
  form.length = length;
  form.mark(p);
  form.lead = lead;
  form.before = point >= 0 ? first_bytes(point) : ~std::uint64_t{0};
  form.digits = mantissa - lead - (point >= 0 ? 1 : 0);
  form.decimals = point >= 0 ? mantissa - lead - 1 - point : 0;
  form.scale = POWERS_OF_TEN.at[form.decimals];
  form.exponent_column = column;
  form.exponent_digits = exponent_digits;
  form.exponent_minus = exponent_minus;
  form.minus = *p == '-';
  return true;
}

// Reads the `length` characters at p when they are a number that exact
// decimal scaling converts: an optional sign, at most MOST_EXACT_DIGITS
// digits with at most one point, and optionally an exponent letter, an
// optional sign and one to three digits, the power of ten within the exact
// ones. Returns false for any other text, which the plain reading then
// takes; where it returns true the value is the one the plain reading gives.
// (The readers of downloads take only the short decimals above.)
[[gnu::noinline, maybe_unused]] bool exact_number(const char* p, int length, double& value) {
  const char* q = p;
  const char* const end = p + length;
  const bool minus = *q == '-';
  if (*q == '+' || *q == '-') ++q;
  std::uint64_t whole = 0;  // may wrap past 19 digits; such numbers are refused below
  int digits = 0;
  int decimals = 0;
  bool point = false;
  for (; q != end; ++q) {
    const unsigned digit = static_cast<unsigned char>(*q) - unsigned{'0'};
    if (digit <= 9) {
      whole = whole * 10 + digit;
      ++digits;
      decimals += point ? 1 : 0;
    } else if (*q == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0 || digits > syntax::MOST_EXACT_DIGITS) return false;
  int exponent = 0;
  if (q != end) {
    if (!one_of(*q, EXPONENT_LETTERS)) return false;
    ++q;
    const bool negative = q != end && *q == '-';
    if (q != end && (*q == '+' || *q == '-')) ++q;
    int exponent_digits = 0;
    for (; q != end; ++q, ++exponent_digits) {
      const unsigned digit = static_cast<unsigned char>(*q) - unsigned{'0'};
      if (digit > 9 || exponent_digits == 3) return false;
      exponent = exponent * 10 + static_cast<int>(digit);
    }
    if (exponent_digits == 0) return false;
    if (negative) exponent = -exponent;
  }
  const int power = exponent - decimals;
  if (power < -syntax::LARGEST_EXACT_POWER || power > syntax::LARGEST_EXACT_POWER) return false;
  const auto exact = static_cast<double>(whole);
  const double magnitude =
      power >= 0 ? exact * POWERS_OF_TEN.at[power] : exact / POWERS_OF_TEN.at[-power];
  value = minus ? -magnitude : magnitude;
  return true;
}

}  // namespace
}  // namespace teklind::scan

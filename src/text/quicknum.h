// Short plain numbers read at once. Flows are mostly written as plain
// decimals (12.345, -0.5, 7) or with a short exponent (5.1193E+00): with at
// most 15 digits the digits make an exact integer, and the value is one
// correctly rounded multiplication or division by an exact power of ten,
// the same value the general reading of CHAR2DOUBLE gives.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace teklind {

// The powers of ten that doubles hold exactly.
inline constexpr double EXACT_POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Reads the text from p to end (not empty) when it is a short plain number:
// an optional sign, at most 15 digits with at most one decimal point, and
// optionally a letter E or D (either case) with an optional sign and one to
// three digits, while the power of ten stays exact. Returns false, value
// untouched, for any other text; CHAR2DOUBLE then reads it the general way.
inline bool read_short_number(const char* p, const char* end, double& value) {
  const char* q = p;
  const bool minus = *q == '-';
  if (*q == '+' || *q == '-') ++q;
  std::uint64_t whole = 0;
  int count = 0;
  int decimals = 0;
  bool point = false;
  for (; q != end; ++q) {
    const unsigned digit = static_cast<unsigned char>(*q) - unsigned{'0'};
    if (digit <= 9) {
      whole = whole * 10 + digit;
      ++count;
      decimals += point ? 1 : 0;
    } else if (*q == '.' && !point) {
      point = true;
    } else {
      break;
    }
    if (count > 15) return false;
  }
  if (count == 0) return false;
  int exponent = 0;
  if (q != end) {
    if (*q != 'e' && *q != 'E' && *q != 'd' && *q != 'D') return false;
    const char* r = q + 1;
    const bool negative_exponent = r != end && *r == '-';
    if (r != end && (*r == '+' || *r == '-')) ++r;
    int digits = 0;
    for (; r != end; ++r, ++digits) {
      const unsigned digit = static_cast<unsigned char>(*r) - unsigned{'0'};
      if (digit > 9 || digits == 3) return false;
      exponent = exponent * 10 + static_cast<int>(digit);
    }
    if (digits == 0) return false;
    if (negative_exponent) exponent = -exponent;
  }
  const int power = exponent - decimals;
  if (power < -22 || power > 22) return false;
  const double digits = static_cast<double>(whole);
  const double magnitude =
      power >= 0 ? digits * EXACT_POWERS_OF_TEN[power] : digits / EXACT_POWERS_OF_TEN[-power];
  value = minus ? -magnitude : magnitude;
  return true;
}

// 10 to the power 0..8, as integers.
inline constexpr std::uint64_t DECIMAL_SCALES[] = {1,      10,      100,      1000,     10000,
                                                   100000, 1000000, 10000000, 100000000};

// Eight characters as one number, the first character in the lowest byte,
// whatever the machine's byte order.
inline std::uint64_t eight_characters(const char* p) {
  std::uint64_t chunk = 0;
  std::memcpy(&chunk, p, 8);
  if constexpr (std::endian::native == std::endian::big) chunk = __builtin_bswap64(chunk);
  return chunk;
}

// How many of the eight characters of `chunk` are digits before the first
// that is not. A byte is a digit when its high half is 3 and its low half
// stays below 10 after adding 6; a carry out of a byte can only come from a
// byte that is not a digit and reaches only the bytes after it.
inline int leading_digit_count(std::uint64_t chunk) {
  constexpr std::uint64_t HIGH = 0xF0F0F0F0F0F0F0F0;
  const std::uint64_t marks =
      ((chunk & HIGH) | (((chunk + 0x0606060606060606) & HIGH) >> 4)) ^ 0x3333333333333333;
  return marks == 0 ? 8 : std::countr_zero(marks) / 8;
}

// The value of the first n (1..8) characters of `chunk`, all digits: moved to
// the top so that the bytes below them stand for leading zeros, then summed
// pairwise in one multiplication per step.
inline std::uint64_t leading_digits_value(std::uint64_t chunk, int n) {
  std::uint64_t d = (chunk - 0x3030303030303030) << (8 * (8 - n));
  d = d * 10 + (d >> 8);
  d = (((d & 0x000000FF000000FF) * (100 + (std::uint64_t{1000000} << 32))) +
       (((d >> 16) & 0x000000FF000000FF) * (1 + (std::uint64_t{10000} << 32)))) >>
      32;
  return d;
}

// The classes of the characters of a short text, one bit a column.
struct NumberColumns {
  unsigned digit;   // 0 to 9
  unsigned dot;     // a full stop
  unsigned letter;  // e, E, d or D
  unsigned sign;    // + or -
};

// read_short_number for a text of `length` (1..31) characters from p whose
// character classes are given, with at least 8 bytes readable past each
// place it reads from. A mantissa of at most eight characters, its point
// taken out, is read as one eight-digit number: no branch depends on the
// digits, so flows written in changing forms cost no mispredicted branches.
// Other texts are read by read_short_number. Either way the value is the
// same.
inline bool read_classed_number(const char* p, int length, NumberColumns c, double& value) {
  const unsigned in = (1u << length) - 1;
  const unsigned digit = c.digit & in;
  const unsigned dot = c.dot & in;
  const unsigned letter = c.letter & in;
  const unsigned sign = c.sign & in;

  // Mantissa: the columns from after a leading sign to the exponent letter,
  // all digits but for at most one point.
  const int lead = static_cast<int>(sign & 1u);
  const int e = letter != 0 ? std::countr_zero(letter) : length;
  const unsigned mantissa = ((1u << e) - 1) & ~static_cast<unsigned>(lead);
  const unsigned dots = dot & mantissa;
  const int width = e - lead;
  const int digits = width - (dots != 0 ? 1 : 0);
  // Exponent: after the letter an optional sign, then one to three digits.
  const int after = letter != 0 ? e + 1 + static_cast<int>((sign >> (e + 1)) & 1u) : length;
  const int exponent_digits = length - after;
  const unsigned exponent_columns = in & ~((1u << after) - 1);
  if (width > 8 || digits < 1 || (digit & mantissa) != (mantissa & ~dots) ||
      (dots & (dots - 1)) != 0 || (digit & exponent_columns) != exponent_columns ||
      (letter != 0 && (exponent_digits < 1 || exponent_digits > 3))) {
    return read_short_number(p, p + length, value);
  }

  // The mantissa's characters with the point taken out: those after it
  // move down one place.
  std::uint64_t chunk = eight_characters(p + lead);
  const int point = dots != 0 ? std::countr_zero(dots) - lead : 8;
  const std::uint64_t before =
      point >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * point)) - 1;
  chunk = (chunk & before) | ((chunk >> 8) & ~before);
  const double whole = static_cast<double>(leading_digits_value(chunk, digits));
  int exponent = 0;
  if (letter != 0) {
    exponent = static_cast<int>(leading_digits_value(eight_characters(p + after), exponent_digits));
    if (p[e + 1] == '-') exponent = -exponent;
  }
  const int decimals = dots != 0 ? width - 1 - point : 0;
  const int power = exponent - decimals;
  if (power < -22 || power > 22) return read_short_number(p, p + length, value);
  const double magnitude =
      power >= 0 ? whole * EXACT_POWERS_OF_TEN[power] : whole / EXACT_POWERS_OF_TEN[-power];
  value = lead != 0 && p[0] == '-' ? -magnitude : magnitude;
  return true;
}

// read_short_number for a text of `length` characters from p, with at least
// 32 bytes from p readable: its characters are classed sixteen at a time.
inline bool read_short_number_in_place(const char* p, int length, double& value) {
#if defined(__SSE2__)
  if (length > 16) return read_short_number(p, p + length, value);
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto bits = [](__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); };
  const __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
  const NumberColumns columns{bits(_mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                                 _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)))),
                              bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('.'))),
                              bits(_mm_or_si128(_mm_cmpeq_epi8(lower, _mm_set1_epi8('e')),
                                                _mm_cmpeq_epi8(lower, _mm_set1_epi8('d')))),
                              bits(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('+')),
                                                _mm_cmpeq_epi8(v, _mm_set1_epi8('-'))))};
  return read_classed_number(p, length, columns, value);
#else
  return read_short_number(p, p + length, value);
#endif
}

}  // namespace teklind

// The one reading of the plain sample lines of a group, written once and
// instantiated by each kernel file with that kernel's way of classing 64
// columns at once.
//
// A line is split by its item mask and each item read from a word or two
// (read_group_lines). What the lines of a file repeat is remembered within
// one reading (one read buffer): each layout (item mask) and the shape of
// its lines, the date and the time as last written, the form of a flow at
// each length, and the sites of the identifiers met. Runs of lines that
// repeat are taken in loops of their own, which read only what changes:
//   follow_group    lines of one group alike but for their digits (a file
//                   of one site after another);
//   follow_shape    lines alike but for their identifier and digits, of
//                   sites met before (interleaved sites);
//   follow_layouts  lines of the group and date in hand whose separators
//                   change from line to line;
//   pass_over       lines of a group no request names.
//
// Each kernel file is compiled with its own instruction-set flags. So that
// no function compiled for one instruction set is ever linked in place of
// another's, everything here has internal linkage and takes from elsewhere
// only compiler builtins and constants (the syntax tables copied into plain
// arrays while compiling);
// a date read afresh is read by a function compiled with the build's flags.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "scan/kernel.h"
#include "scan/kernels.h"
#include "text/syntax.h"

namespace teklind::scan {
namespace {

inline int first_of(std::uint64_t mask) { return __builtin_ctzll(mask); }
inline std::uint64_t drop_first(std::uint64_t mask) { return mask & (mask - 1); }
inline int count_of(std::uint64_t mask) { return __builtin_popcountll(mask); }
// The columns before column n (0 to 64).
inline std::uint64_t columns_before(std::ptrdiff_t n) {
  return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// The syntax tables as plain arrays, copied while compiling: a kernel calls
// no member of std::array, not even in a build without optimisation, where
// such a member would be emitted as a weak function compiled for this
// file's instruction set, which the linker could pick for every other file.
template <class T, std::size_t N>
struct Table {
  T at[N];
};
template <class T, std::size_t N>
consteval Table<T, N> table_of(const std::array<T, N>& source) {
  Table<T, N> table{};
  for (std::size_t i = 0; i < N; ++i) table.at[i] = source[i];
  return table;
}
constexpr auto ITEM_SEPARATORS = table_of(syntax::ITEM_SEPARATORS);
constexpr auto TIME_SEPARATORS = table_of(syntax::TIME_SEPARATORS);
constexpr auto TIME_FIELDS = table_of(syntax::TIME_FIELDS);
constexpr int TIME_FIELD_COUNT = static_cast<int>(syntax::TIME_FIELDS.size());
constexpr auto EXPONENT_LETTERS = table_of(syntax::EXPONENT_LETTERS);
constexpr auto POWERS_OF_TEN = table_of(syntax::EXACT_POWERS_OF_TEN);

template <std::size_t N>
constexpr bool one_of(char c, const Table<char, N>& set) {
  for (const char s : set.at) {
    if (c == s) return true;
  }
  return false;
}
// Whether each byte is one of a set, looked up in one step.
template <std::size_t N>
consteval Table<bool, 256> byte_set(const Table<char, N>& set) {
  Table<bool, 256> bytes{};
  for (int b = 0; b < 256; ++b) bytes.at[b] = one_of(static_cast<char>(b), set);
  return bytes;
}
constexpr auto IS_TIME_SEPARATOR = byte_set(TIME_SEPARATORS);

// Eight characters from p as one number, the first in the lowest byte,
// whatever the machine's byte order.
inline std::uint64_t eight_at(const char* p) {
  std::uint64_t chunk = 0;
  std::memcpy(&chunk, p, 8);
  if constexpr (std::endian::native == std::endian::big) chunk = __builtin_bswap64(chunk);
  return chunk;
}

// Puts a word from eight_at back as the eight characters at p.
inline void put_eight(char* p, std::uint64_t chunk) {
  if constexpr (std::endian::native == std::endian::big) chunk = __builtin_bswap64(chunk);
  std::memcpy(p, &chunk, 8);
}

// The bytes of the first n (0 to 8) characters of a word from eight_at.
constexpr std::uint64_t first_bytes(int n) {
  return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
}

// Whether the n characters at p are all blanks, with 7 more readable.
inline bool all_blanks(const char* p, int n) {
  constexpr std::uint64_t BLANKS = 0x2020202020202020;
  std::uint64_t differ = 0;
  for (; n >= 8; n -= 8, p += 8) differ |= eight_at(p) ^ BLANKS;
  if (n > 0) differ |= (eight_at(p) ^ BLANKS) & first_bytes(n);
  return differ == 0;
}

// The bytes that count of a text of n characters (0 to 16), as two words
// from eight_at: one look-up, where a group starts on every line.
struct TextMasks {
  std::uint64_t low, high;
};
consteval Table<TextMasks, 17> text_masks() {
  Table<TextMasks, 17> table{};
  for (int n = 0; n <= 16; ++n) table.at[n] = {first_bytes(n), n > 8 ? first_bytes(n - 8) : 0};
  return table;
}
constexpr Table<TextMasks, 17> TEXT_MASKS = text_masks();

// A text of at most 16 characters (an identifier as written, a date),
// ready to be compared with the characters at a place in the read buffer.
struct WrittenText {
  std::uint64_t low, high;            // its characters, zero after them
  std::uint64_t low_mask, high_mask;  // the bytes that count
  std::uint32_t columns;              // the same, one bit a character
  std::int32_t length;

  // The n characters at p, with 16 readable.
  WrittenText(const char* p, std::int32_t n)
      : low(eight_at(p) & TEXT_MASKS.at[n].low),
        high(eight_at(p + 8) & TEXT_MASKS.at[n].high),
        low_mask(TEXT_MASKS.at[n].low),
        high_mask(TEXT_MASKS.at[n].high),
        columns((std::uint32_t{1} << n) - 1),
        length(n) {}
  // Puts the text at `text`, zero bytes after it.
  void put(char (&text)[16]) const {
    put_eight(text, low);
    put_eight(text + 8, high);
  }
  // Whether the `length` characters at p are the text; 16 from p readable.
  bool at(const char* p) const {
    return (((eight_at(p) ^ low) & low_mask) | ((eight_at(p + 8) ^ high) & high_mask)) == 0;
  }
};

constexpr std::uint64_t ONES = 0x0101010101010101;
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080;

// Eight characters from eight_at with each digit's byte holding its value,
// below ten; any other byte then holds ten or more.
inline std::uint64_t digit_values(std::uint64_t chunk) { return chunk ^ (ONES * '0'); }
// The high bit of each byte of `values` (from digit_values) that is not a
// digit. A carry may set the bit of a byte above one that is not a digit,
// never of a byte below: the lowest byte marked is never a digit, and
// digits alone mark none.
inline std::uint64_t not_digits(std::uint64_t values) {
  constexpr std::uint64_t TO_HIGH_BIT = ONES * (0x80 - 10);
  return ((values + TO_HIGH_BIT) | values) & HIGH_BITS;
}

// --- the time of day, written hh:mm:ss -------------------------------------
//
// The steady time form as one 64-bit word, its first character in the
// lowest byte: the bytes of the fields' digits and of the separators
// between the fields, derived from the time's syntax.
static_assert(syntax::STEADY_TIME_WIDTH == 8, "the steady time is read as one 64-bit word");
static_assert(syntax::TIME_FIELD_DIGITS == 2, "a field's tens and units are summed in one step");
constexpr int TIME_FIELD_WIDTH = syntax::TIME_FIELD_DIGITS + 1;  // its digits and a separator
constexpr std::uint64_t byte_at(int k) { return std::uint64_t{0xFF} << (8 * k); }
consteval std::uint64_t time_digit_bytes() {
  std::uint64_t bytes = 0;
  for (int field = 0; field < TIME_FIELD_COUNT; ++field) {
    for (int digit = 0; digit < syntax::TIME_FIELD_DIGITS; ++digit) {
      bytes |= byte_at(field * TIME_FIELD_WIDTH + digit);
    }
  }
  return bytes;
}
constexpr std::uint64_t TIME_DIGITS = time_digit_bytes();
static_assert(TIME_DIGITS == 0xFFFF00FFFF00FFFF);

// Each field's value, once its tens and units are summed, stands in the
// byte of its tens: the bytes of those values, the high bits of the same
// bytes, and what each byte needs added to pass 127 exactly when the value
// is above its field's highest.
consteval std::uint64_t time_field_bytes(std::uint64_t (*per_field)(int)) {
  std::uint64_t bytes = 0;
  for (int field = 0; field < TIME_FIELD_COUNT; ++field) {
    bytes |= per_field(field) << (8 * TIME_FIELD_WIDTH * field);
  }
  return bytes;
}
constexpr std::uint64_t TIME_VALUES = time_field_bytes([](int) { return std::uint64_t{0xFF}; });
constexpr std::uint64_t TIME_VALUE_HIGH_BITS =
    time_field_bytes([](int) { return std::uint64_t{0x80}; });
constexpr std::uint64_t TIME_VALUE_OVER = time_field_bytes(
    [](int field) { return static_cast<std::uint64_t>(0x7F - TIME_FIELDS.at[field].highest); });
static_assert(TIME_VALUES == 0x00FF0000FF0000FF);
// The seconds are summed as ((hours * 60 + minutes) * 60 + seconds): each
// field weighs a whole number of the next one's, and the last one second.
static_assert(syntax::TIME_FIELDS.size() == 3 && syntax::TIME_FIELDS[2].seconds == 1 &&
              syntax::TIME_FIELDS[0].seconds % syntax::TIME_FIELDS[1].seconds == 0);
constexpr std::uint64_t FIRST_IN_SECOND =
    static_cast<std::uint64_t>(syntax::TIME_FIELDS[0].seconds / syntax::TIME_FIELDS[1].seconds);
constexpr std::uint64_t SECOND_IN_THIRD =
    static_cast<std::uint64_t>(syntax::TIME_FIELDS[1].seconds);
constexpr int SECOND_FIELD_SHIFT = 8 * TIME_FIELD_WIDTH;
constexpr int THIRD_FIELD_SHIFT = 2 * SECOND_FIELD_SHIFT;

// The seconds of day of a time written hh:mm:ss whose digits and
// separators are known to be good, from its digit values (digit_values);
// -1 when a field is out of its range.
inline std::int32_t time_of_day(std::uint64_t values) {
  // Each digit's value in its byte; then each field's tens times ten plus
  // its units in the byte of its tens (at most 99: no carry between bytes,
  // nor when the field's excess is added to test its range).
  std::uint64_t d = values & TIME_DIGITS;
  d = d * 10 + (d >> 8);
  if (((d + TIME_VALUE_OVER) & TIME_VALUE_HIGH_BITS) != 0) return -1;
  // One multiplication puts the first field times its weight in minutes
  // plus the second in the byte of the second (nothing reaches it from
  // below); the third is added after.
  const std::uint64_t fields = d & TIME_VALUES;
  const std::uint64_t minutes =
      ((fields * ((FIRST_IN_SECOND << SECOND_FIELD_SHIFT) + 1)) >> SECOND_FIELD_SHIFT) &
      ((std::uint64_t{1} << SECOND_FIELD_SHIFT) - 1);
  return static_cast<std::int32_t>(minutes * SECOND_IN_THIRD + (fields >> THIRD_FIELD_SHIFT));
}

// The last valid time read: where the sites of a file are interleaved,
// the lines of one moment follow one another with the same time, and the
// times of a file are mostly written with the same separators.
struct TimeMemo {
  std::uint64_t text = 0;        // the time as written; 0: none yet
  std::int32_t seconds = 0;      // its seconds of day
  std::uint64_t separators = 0;  // its separators at their places
};

// The time of `width` (7 or 8) characters at p as the word of a time
// written hh:mm:ss: an hour of one digit is read as written with a leading
// zero (8:15:00 as 08:15:00), which the plain reading takes alike. The
// column before a time is a separator, so the word is read from there.
inline std::uint64_t time_word(const char* p, int width) {
  const int lead = syntax::STEADY_TIME_WIDTH - width;
  const std::uint64_t zeros = ONES * '0' & first_bytes(lead);
  return (eight_at(p - lead) & ~first_bytes(lead)) | zeros;
}
// The widths of the times read from one word: hh:mm:ss and h:mm:ss.
inline bool word_time_width(int width) {
  return width == syntax::STEADY_TIME_WIDTH || width == syntax::STEADY_TIME_WIDTH - 1;
}

// The seconds of day of a time written hh:mm:ss as the word `chunk`, or -1
// when it is not a valid time of that form.
inline std::int32_t steady_time(std::uint64_t chunk, TimeMemo& memo) {
  if (chunk == memo.text) return memo.seconds;
  const std::uint64_t values = digit_values(chunk);
  if ((not_digits(values) & TIME_DIGITS) != 0) return -1;
  if ((chunk & ~TIME_DIGITS) != memo.separators) {
    for (int field = 1; field < TIME_FIELD_COUNT; ++field) {
      const auto separator =
          static_cast<unsigned char>(chunk >> (8 * (field * TIME_FIELD_WIDTH - 1)));
      if (!IS_TIME_SEPARATOR.at[separator]) return -1;
    }
    memo.separators = chunk & ~TIME_DIGITS;
  }
  const std::int32_t seconds = time_of_day(values);
  if (seconds >= 0) {
    memo.text = chunk;
    memo.seconds = seconds;
  }
  return seconds;
}

// --- the flow value ----------------------------------------------------------

// The high bit of each byte of `chunk` that is zero, exactly (no false bits
// from borrows, as the shorter well-known test has).
inline std::uint64_t zero_bytes(std::uint64_t chunk) {
  constexpr std::uint64_t LOW_SEVEN = 0x7F7F7F7F7F7F7F7F;
  return ~(((chunk & LOW_SEVEN) + LOW_SEVEN) | chunk | LOW_SEVEN);
}

// The value of the first n (1 to 8) digit values of `values`, one a byte:
// moved to the top so that the bytes below them stand for leading zeros,
// then summed pairwise in one multiplication per step (tens and units, then
// hundreds, then ten-thousands).
inline std::uint64_t digits_value(std::uint64_t values, int n) {
  std::uint64_t d = values << (8 * (8 - n));
  d = d * 10 + (d >> 8);
  d = (((d & 0x000000FF000000FF) * (100 + (std::uint64_t{1000000} << 32))) +
       (((d >> 16) & 0x000000FF000000FF) * (1 + (std::uint64_t{10000} << 32)))) >>
      32;
  return d;
}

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
[[gnu::noinline]] bool exact_number(const char* p, int length, double& value) {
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

static_assert(syntax::EXCLUSION_MARK >= 'a' && syntax::EXCLUSION_MARK <= 'z',
              "the mark is matched in either case by setting the lower-case bit");

// --- the lines ---------------------------------------------------------------

// The moment of a sample as one number, in the order of its day and then
// its seconds of day (below 2 to the 17th).
inline std::int64_t moment(std::int32_t day, std::int32_t seconds) {
  return std::int64_t{day} * (std::int64_t{1} << 17) + seconds;
}
static_assert(syntax::TIME_FIELDS[0].seconds * (syntax::TIME_FIELDS[0].highest + 1) <= 1 << 17);
// Below every moment: what the first sample of a group is held against.
constexpr std::int64_t EARLIEST = INT64_MIN;

// The line feeds from a place in the read buffer on, found 64 columns at a
// time. Each line's end is then known without waiting for the line before
// it to be split, so that the processor can work on several lines at once.
template <class Ops>
struct FeedScan {
  const Ops& ops;
  const char* block;
  const char* end;
  std::uint64_t feeds;

  FeedScan(const Ops& c, const char* p, const char* limit)
      : ops(c), block(p), end(limit), feeds(c.feeds(p) & columns_before(limit - p)) {}
  // Starts again from p, a line's start, after lines taken without it.
  void restart(const char* p) {
    block = p;
    feeds = p < end ? ops.feeds(p) & columns_before(end - p) : 0;
  }
  // The next line feed before `end`, or null.
  const char* next() {
    while (feeds == 0) {
      block += 64;
      if (block >= end) return nullptr;
      feeds = ops.feeds(block) & columns_before(end - block);
    }
    const char* const feed = block + first_of(feeds);
    feeds = drop_first(feeds);
    return feed;
  }
};

// Where the items of a line stand, read from its item mask (one bit a
// column that is no separator). The lines of a file are mostly laid out
// alike, whatever their separators: a line whose mask is the one before's
// has its items in the same columns, and its mask is not read again.
struct ItemPlaces {
  std::uint64_t items = ~std::uint64_t{0};  // no line has this mask: none read yet
  std::int32_t id_column = 0;
  std::int32_t id_length = 0;
  std::int32_t date_column = 0;
  std::int32_t date_length = 0;
  std::int32_t time_column = 0;
  std::int32_t time_length = 0;
  std::int32_t value_column = 0;
  std::int32_t value_length = 0;
  std::int32_t mark_column = -1;  // a one-character fifth item; -1: no fifth item
  bool word_time = false;         // the time is written hh:mm:ss or h:mm:ss
  bool bad_fifth = false;         // a fifth item of more than one character
  bool plain = false;             // no fifth item: the common sample line
  // The last column of the items read, with the mark's.
  std::int32_t last_column = 0;
  // The columns before the time when they lie within the first 32, else 0:
  // a line that starts as the one before, in these, has its identifier
  // and its date.
  std::uint32_t start = 0;
  // Those columns but the identifier's: a line that starts as the one
  // before in these has its date, and an identifier in the same columns
  // where that one's are no separators.
  std::uint32_t after_id = 0;

  // False for a line of fewer than four items (blank, or a message) or an
  // identifier too long: the plain reading takes it.
  bool read(std::uint64_t line_items) {
    std::uint64_t starts = line_items & ~(line_items << 1);
    std::uint64_t ends = line_items & ~(line_items >> 1);
    if (count_of(starts) < 4) return false;
    std::int32_t first[4];
    std::int32_t length[4];
    for (int k = 0; k < 4; ++k) {
      first[k] = first_of(starts);
      length[k] = first_of(ends) - first[k] + 1;
      starts = drop_first(starts);
      ends = drop_first(ends);
    }
    if (length[0] > syntax::LONGEST_SITE_ID) return false;
    items = line_items;
    id_column = first[0];
    id_length = length[0];
    date_column = first[1];
    date_length = length[1];
    time_column = first[2];
    time_length = length[2];
    word_time = word_time_width(length[2]);
    value_column = first[3];
    value_length = length[3];
    // The mark x stands alone as the fifth item; items after it are not read.
    mark_column = starts != 0 ? first_of(starts) : -1;
    bad_fifth = starts != 0 && first_of(starts) != first_of(ends);
    plain = starts == 0;
    last_column = plain ? value_column + value_length - 1 : first_of(ends);
    start = time_column <= 32 ? static_cast<std::uint32_t>(columns_before(time_column)) : 0;
    after_id = start & ~static_cast<std::uint32_t>(columns_before(id_column + id_length) &
                                                   ~columns_before(id_column));
    return true;
  }
};

// Passes over the empty lines from p, a line feed, 64 columns at a time:
// the line feeds that follow one another. Returns the first line that is
// not empty, or `end`.
template <class Ops>
const char* past_line_feeds(const Ops& ops, const char* p, const char* end, std::int64_t& lines) {
  for (;;) {
    const int empty = std::countr_one(ops.feeds(p) & columns_before(end - p));
    p += empty;
    lines += empty;
    if (empty < 64 || p >= end) return p;
  }
}

// Passes over the empty lines (LF or CR LF) from `line`, within the bytes
// read: files written with an empty line after every sample line keep the
// runs of lines alike going.
inline const char* past_empty_lines(const char* line, const char* end, std::int64_t& lines) {
  // A line that is not empty mostly starts above the carriage return: one
  // test. The byte at `end` is readable.
  while (static_cast<unsigned char>(*line) <= '\r') {
    if (line < end && line[0] == '\n') {
      line += 1;
    } else if (line + 1 < end && line[0] == '\r' && line[1] == '\n') {
      line += 2;
    } else {
      break;
    }
    ++lines;
  }
  return line;
}

// The line's length without the carriage return of a CR LF end.
inline int line_length(const char* p, const char* line_end) {
  const auto feed = static_cast<int>(line_end - p);
  return feed > 0 && p[feed - 1] == '\r' ? feed - 1 : feed;
}

// Passes over the lines from p, the first ending at line_end, while they
// are lines of a group no request names, which are checked only for their
// item count and their identifier. Mostly four items start within a line's
// first 32 columns, the first of them the group's identifier as written,
// in the first column: the rest of the line is then not looked at.
// Returns the end of the first line that needs more, with p at its start,
// or null where no whole line is left.
template <class Ops>
const char* pass_over(const Ops& ops, FeedScan<Ops>& feeds, const WrittenText& id, const char*& p,
                      const char* line_end, std::int64_t& lines) {
  for (;;) {
    const std::uint64_t head =
        ~ops.head_separators(p) & columns_before(line_length(p, line_end)) & 0xFFFFFFFF;
    if ((head & 1) == 0 || ((head >> id.length) & 1) != 0 || count_of(head & ~(head << 1)) < 4 ||
        !id.at(p)) {
      return line_end;
    }
    ++lines;
    p = line_end + 1;
    line_end = feeds.next();
    if (line_end == nullptr) return nullptr;
  }
}

// A sample line as written: the line before it, from the time on, with
// its digits as zeros. Lines that follow one another in a group mostly
// differ only in the digits of their time and value: a line that starts as
// the one before it and has the same shape from the time on has its items
// in the same columns, the same identifier and date, a good time but for
// the ranges of its fields, and a value of the same form. Each layout
// keeps one, from a sample line of it read in full, while lines keep it.
struct LineShape {
  char tail[32] = {};              // from the time to the line feed, digits as zeros
  std::uint32_t tail_columns = 0;  // the columns of `tail` that count; 0: none kept
  // Those of them that are no item separator: a line of the same layout
  // (item mask) that has the characters of `tail` in these keeps the shape,
  // whatever separators it has.
  std::uint32_t item_columns = 0;
  std::uint32_t start = 0;     // the columns before the time
  std::uint32_t after_id = 0;  // those but the identifier's
  std::int32_t id_column = 0;
  std::int32_t id_length = 0;
  std::int32_t time_column = 0;
  std::int32_t time_width = 0;  // 8 (hh:mm:ss) or 7 (h:mm:ss)
  // For time_word, made once: where its word starts from the time, the
  // bytes of it that stand for a leading zero, and those zeros.
  std::int32_t time_lead = 0;
  std::uint64_t time_fill = 0;
  std::uint64_t time_zeros = 0;
  std::int32_t value_offset = 0;  // the value's column from the time's
  std::int32_t feed = 0;          // the line feed's column
  // The columns from the end of `tail` to the line feed, with it, of a
  // line padded past it; they hold blanks only. 0: `tail` ends with the
  // line feed.
  std::int32_t past_tail = 0;
  DecimalForm form;  // the value's
  // For a kernel that gathers digits sixteen columns at a time: from the
  // sixteen columns at the value, where each of the mantissa's digits
  // stands, last digit last in the eight places MANTISSA_PLACES; from the
  // sixteen at the time, where each field's digits stand, in TIME_PLACES.
  // -1: a place left zero.
  alignas(16) std::int8_t value_digits[16] = {};
  alignas(16) std::int8_t time_digits[16] = {};
  // Lines to read in full before a shape is kept again.
  std::int32_t wait = 0;

  // Keeps the line at p, laid out as `layout`, its line feed at column
  // `line_feed` and its value written in `value`, unless its time is not
  // read from a word, its items reach past the 32 columns from the time, or
  // it is padded past them with anything but blanks: such a line is read
  // in full, and a shape tried again only some lines later.
  void keep(const char* p, const ItemPlaces& layout, int line_feed, const DecimalForm& value) {
    const int width = line_feed - layout.time_column + 1;
    const char* const time = p + layout.time_column;
    if (!layout.word_time || layout.last_column >= layout.time_column + 32 ||
        (width > 32 && !all_blanks(time + 32, width - 33))) {
      wait = LINES_BEFORE_SHAPE;
      return;
    }
    const int kept = width < 32 ? width : 32;
    for (int k = 0; k < 32; ++k) {
      const char c = time[k];
      tail[k] = k < kept && c >= '0' && c <= '9' ? '0' : c;
    }
    tail_columns = static_cast<std::uint32_t>(columns_before(kept));
    past_tail = width - kept;
    time_width = layout.time_length;
    time_lead = syntax::STEADY_TIME_WIDTH - time_width;
    time_fill = first_bytes(time_lead);
    time_zeros = ONES * '0' & time_fill;
    item_columns = static_cast<std::uint32_t>(layout.items >> layout.time_column) & tail_columns;
    start = layout.start;
    after_id = layout.after_id;
    id_column = layout.id_column;
    id_length = layout.id_length;
    time_column = layout.time_column;
    value_offset = layout.value_column - layout.time_column;
    feed = line_feed;
    form = value;
    gather_digits(p + layout.value_column);
  }
  // The word of the time at `time` of a line of this shape, as time_word.
  std::uint64_t time_word_at(const char* time) const {
    return (eight_at(time - time_lead) & ~time_fill) | time_zeros;
  }
  // Fills value_digits and time_digits for the value at p, in `form`.
  void gather_digits(const char* p) {
    for (int k = 0; k < 16; ++k) value_digits[k] = time_digits[k] = -1;
    int place = MANTISSA_PLACES - form.digits;
    for (int column = form.lead; place < MANTISSA_PLACES; ++column) {
      if (p[column] >= '0' && p[column] <= '9') {
        value_digits[place++] = static_cast<std::int8_t>(column);
      }
    }
    // An hour of one digit has its tens left zero.
    const int lead = syntax::STEADY_TIME_WIDTH - time_width;
    for (int field = 0; field < TIME_FIELD_COUNT; ++field) {
      for (int digit = 0; digit < syntax::TIME_FIELD_DIGITS; ++digit) {
        const int column = field * TIME_FIELD_WIDTH + digit - lead;
        time_digits[TIME_PLACES + field * syntax::TIME_FIELD_DIGITS + digit] =
            static_cast<std::int8_t>(column >= 0 ? column : -1);
      }
    }
  }
  static constexpr int MANTISSA_PLACES = 8;  // places 0 to 7: a kept form has at most 8 digits
  static constexpr int TIME_PLACES = 8;      // the first of the time's places
  static_assert(TIME_PLACES + TIME_FIELD_COUNT * syntax::TIME_FIELD_DIGITS <= 16);

  // The lines are written otherwise from now on, or by turns in several
  // shapes: a shape is kept again only some lines later.
  void broken() {
    tail_columns = 0;
    wait = LINES_BEFORE_SHAPE;
  }

 private:
  static constexpr std::int32_t LINES_BEFORE_SHAPE = 16;
};

// The layouts of the lines of a reading, by their item mask, each with the
// shape of its lines when one is kept. Where the separators change from
// item to item and line to line, a file still has only a few dozen
// layouts: each is read from its mask once, and a line that keeps its
// layout's shape needs only its digits read.
class Layouts {
 public:
  struct Layout {
    ItemPlaces places;
    LineShape shape;
  };
  // What no line is laid out as.
  Layout* none() { return &none_; }
  // The layout of a line of item mask `items` when it was made, else null.
  Layout* find(std::uint64_t items) {
    const std::size_t at = place_of(items);
    Slot* const place = places_[at];
    const int filled = filled_[at];
    if (filled > 0 && place[0].layout.places.items == items) return &place[0].layout;
    if (filled > 1 && place[1].layout.places.items == items) return &place[1].layout;
    return nullptr;
  }
  // The layout of a line of item mask `items`, or null for a line that the
  // plain reading must take (ItemPlaces::read).
  Layout* of(std::uint64_t items) {
    if (Layout* const made = find(items)) return made;
    const std::size_t at = place_of(items);
    Slot* const place = places_[at];
    const int filled = filled_[at];
    ItemPlaces fresh;
    if (!fresh.read(items)) return nullptr;
    if (filled > 0) place[1].layout = place[0].layout;
    place[0].layout = {fresh, LineShape()};
    filled_[at] = static_cast<std::uint8_t>(filled < 2 ? filled + 1 : 2);
    return &place[0].layout;
  }

 private:
  static constexpr int PLACE_BITS = 7;
  static std::size_t place_of(std::uint64_t items) {
    return static_cast<std::size_t>((items * 0x9E3779B97F4A7C15) >> (64 - PLACE_BITS));
  }
  // A place's layouts are made only when a line has them: each reading
  // starts with an empty table, which is not cleared in full every time.
  union Slot {
    Slot() {}
    Layout layout;
  };
  static_assert(std::is_trivially_copyable_v<Layout>);
  std::uint8_t filled_[std::size_t{1} << PLACE_BITS] = {};  // layouts made at each place
  Slot places_[std::size_t{1} << PLACE_BITS][2];
  Layout none_;
};

// The samples of a group as a kernel takes them into the sample table,
// after those of the groups it closed.
struct Samples {
  std::int32_t* days;
  std::int32_t* seconds;
  double* flows;
  std::int32_t capacity;
  std::int32_t first = 0;               // the group's first
  std::int32_t count = 0;               // in the table, the group's last of them
  std::int64_t last_moment = EARLIEST;  // of the last usable sample: the next must not be earlier

  explicit Samples(const Group& group)
      : days(group.days), seconds(group.seconds), flows(group.flows), capacity(group.capacity) {
    continue_from(group.first, group.count);
  }
  // Goes on after the group's `n` samples from `from`.
  void continue_from(std::int32_t from, std::int32_t n) {
    first = from;
    count = from + n;
    last_moment = n > 0 ? moment(days[count - 1], seconds[count - 1]) : EARLIEST;
  }
  // Starts the next group's samples after those in hand.
  void start_group() {
    first = count;
    last_moment = EARLIEST;
  }
  std::int32_t group_count() const { return count - first; }
  bool full() const { return count == capacity; }
  void add(std::int32_t day, std::int32_t seconds_of_day, double flow, std::int64_t at) {
    days[count] = day;
    seconds[count] = seconds_of_day;
    flows[count] = flow;
    ++count;
    last_moment = at;
  }
};

// The sites of the identifiers met in a reading, as the group rules gave
// them, by the identifier as written: once the rules have been asked about
// it, a line that names it again closes the group in hand and starts its
// site's, or continues the group, without asking them again. A file of
// interleaved sites starts a group on every line.
class KnownSites {
 public:
  // The site of `written`; false when it was not met lately.
  bool find(const WrittenText& written, std::int32_t& site) {
    Known* const place = places_[place_of(written)];
    if (place[0].is(written)) {
      site = place[0].site;
      return true;
    }
    if (place[1].is(written)) {
      std::swap(place[0], place[1]);
      site = place[0].site;
      return true;
    }
    return false;
  }
  void learn(const WrittenText& written, std::int32_t site) {
    Known* const place = places_[place_of(written)];
    place[1] = place[0];
    place[0] = {written.low, written.high, written.length, site};
  }

 private:
  struct Known {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::int32_t length = 0;  // 0: none
    std::int32_t site = NO_SITE;
    bool is(const WrittenText& written) const {
      return low == written.low && high == written.high && length == written.length;
    }
  };
  // Any mixing will do. Two a place, the one met last first, so that two
  // sites of a file of interleaved sites that fall on the same place do
  // not keep pushing each other out.
  static constexpr int PLACE_BITS = 6;
  static std::size_t place_of(const WrittenText& written) {
    return static_cast<std::size_t>(
        ((written.low ^ (written.high * 0x9E3779B97F4A7C15)) * 0xFF51AFD7ED558CCD) >>
        (64 - PLACE_BITS));
  }
  Known places_[std::size_t{1} << PLACE_BITS][2] = {};
};

// The group in hand as a kernel keeps it while it reads.
struct InHand {
  WrittenText id;  // as written on its last line
  std::int32_t site;
  std::int64_t start_line;
  bool collecting() const { return site != NO_SITE; }
};

// Leaves the group in hand and its samples in `group`, for the rules or
// the next reading.
inline void put_back(const InHand& hand, const Samples& samples, Group& group) {
  hand.id.put(group.written);
  group.written_length = hand.id.length;
  group.site = hand.site;
  group.start_line = hand.start_line;
  group.first = samples.first;
  group.count = samples.group_count();
}

// Takes `written`, the identifier of the line `lines` lines into the
// reading, as the group's when its site is known: the group in hand goes
// on when that is its site, else it is closed for the rules and the site's
// group started. False when the site is not known, or no room is left for
// another closed group: the rules must decide.
inline bool take_known(const WrittenText& written, std::int64_t lines, KnownSites& known,
                       InHand& hand, Samples& samples, Group& group) {
  std::int32_t its_site = NO_SITE;
  if (!known.find(written, its_site)) return false;
  if (its_site != hand.site) {
    if (hand.collecting()) {
      if (group.closed_count == group.closed_capacity) return false;
      group.closed[group.closed_count++] = {hand.site, samples.first, samples.group_count(),
                                            hand.start_line};
    }
    hand.site = its_site;
    hand.start_line = group.lines_before + lines + 1;
    samples.start_group();
  }
  hand.id = written;
  return true;
}

// How far follow_shape got.
struct Followed {
  std::int64_t lines = 0;  // taken
  // It stopped at a line that starts as the one before it but is of
  // another shape from the time on.
  bool other_shape = false;
};

// The seconds of the time at `time` and the whole number of the mantissa of
// a line known to keep `shape`, a word at a time; false when a field of the
// time is out of its range.
inline bool words_shape_digits(const char* time, const LineShape& shape, std::int32_t& seconds,
                               std::uint64_t& whole) {
  seconds = time_of_day(digit_values(shape.time_word_at(time)));
  whole = whole_in_form(time + shape.value_offset, shape.form);
  return seconds >= 0;
}

// Whether the line whose time is at `time` keeps `shape` exactly, from
// the time to the line feed.
// `Padded`: whether the shape has columns past its tail.
template <bool Padded, class Ops>
inline bool keeps_shape(const Ops& ops, const char* time, const LineShape& shape) {
  if (!ops.same_shape(time, shape.tail, shape.tail_columns)) return false;
  if constexpr (Padded) {
    return all_blanks(time + 32, shape.past_tail - 1) && time[31 + shape.past_tail] == '\n';
  }
  return true;
}
template <class Ops>
inline bool keeps_shape(const Ops& ops, const char* time, const LineShape& shape) {
  return shape.past_tail == 0 ? keeps_shape<false>(ops, time, shape)
                              : keeps_shape<true>(ops, time, shape);
}

// Takes the line whose time is at `time`, known to keep `shape`, as a
// sample of `day`; false when its time is out of range or earlier than the
// sample before, or its value's power of ten is not an exact one.
// The body of the loops that take runs of lines.
template <class Ops>
inline bool take_in_shape(const Ops& ops, const char* time, const LineShape& shape,
                          std::int32_t day, Samples& samples) {
  std::int32_t seconds = 0;
  std::uint64_t whole = 0;
  if (!ops.shape_digits(time, shape, seconds, whole)) return false;
  const std::int64_t this_moment = moment(day, seconds);
  double value = 0;
  if (this_moment < samples.last_moment ||
      !value_of_whole(whole, time + shape.value_offset, shape.form, value)) {
    return false;
  }
  samples.add(day, seconds, value, this_moment);
  return true;
}

// Where a run of lines of the group in hand stopped.
enum class RunStop : std::uint8_t {
  OtherStart,  // at a line that does not start as the one before it
  OtherShape,  // at one that does, but is of another shape from the time on
  Other,       // at a line for the full reading, or the end of the bytes read
};
struct GroupRun {
  std::int64_t lines;
  const char* line;    // the first line not taken
  const char* before;  // the last taken, or the line before the run
  RunStop end;
};

// Takes the lines from `line` on while each starts as the one before it,
// from `before`, a sample of the group in hand, and keeps `shape` from the
// time on, as samples of the day in hand; stops at the first that does not,
// whose time is out of range or earlier than the sample before, or that
// finds the table full. The run of a file of one site after another, kept
// a function of its own so that its loop stays short.
template <bool Padded, class Ops>
GroupRun follow_group_of(const Ops& ops, const LineShape& kept, std::int32_t day, const char* line,
                         const char* const end, const char* before, Samples& in_samples) {
  // Copies, which the compiler may keep in registers: the stores of the
  // samples might otherwise be taken to change them.
  const LineShape shape = kept;
  Samples samples = in_samples;
  GroupRun run{0, line, before, RunStop::Other};
  while (!samples.full() && line + shape.feed < end) {
    if (!ops.same_start(line, before, shape.start)) {
      run.end = RunStop::OtherStart;
      break;
    }
    const char* const time = line + shape.time_column;
    if (!keeps_shape<Padded>(ops, time, shape)) {
      run.end = RunStop::OtherShape;
      break;
    }
    if (!take_in_shape(ops, time, shape, day, samples)) break;
    ++run.lines;
    before = line;
    line = past_empty_lines(line + shape.feed + 1, end, run.lines);
  }
  in_samples = samples;
  run.line = line;
  run.before = before;
  return run;
}
// Lines padded past their shape's tail are checked the longer way only
// where they are.
template <class Ops>
[[gnu::noinline]] GroupRun follow_group(const Ops& ops, const LineShape& kept, std::int32_t day,
                                        const char* line, const char* const end, const char* before,
                                        Samples& samples) {
  return kept.past_tail == 0 ? follow_group_of<false>(ops, kept, day, line, end, before, samples)
                             : follow_group_of<true>(ops, kept, day, line, end, before, samples);
}

// Takes the lines from p on while each keeps `shape` and starts as the
// last sample line, at `last_sample`, but perhaps for an identifier of the
// same length: a group's lines, as samples of the day in hand, or where
// sites are interleaved, lines of groups whose sites are known. Stops at
// the first line that does not, whose time is out of range or earlier than
// the sample before, that finds the table full, or whose group the rules
// must decide, and leaves it to the full reading. `previous` is then the
// last line taken when it was a sample of the group in hand, else null;
// `lines` is the count of lines taken before p in this reading.
template <class Ops>
[[gnu::noinline]] Followed follow_shape(const Ops& ops, const LineShape& kept, std::int32_t day,
                                        const char*& p, const char* const end,
                                        const char*& previous, const char*& last_sample,
                                        std::int64_t lines, KnownSites& known, InHand& in_hand,
                                        Samples& in_samples, Group& group) {
  // Copies, which the compiler may keep in registers: the stores of the
  // samples might otherwise be taken to change them.
  const LineShape shape = kept;
  InHand hand = in_hand;
  Samples samples = in_samples;
  const char* line = p;
  const char* before = last_sample;
  bool before_in_group = previous != nullptr;
  // The time last read: interleaved sites repeat it line after line.
  std::uint64_t last_time = 0;
  std::int32_t last_seconds = 0;
  Followed followed;
  while (!samples.full() && line + shape.feed < end) {
    if (before_in_group && ops.same_start(line, before, shape.start)) {
      const GroupRun run = follow_group(ops, kept, day, line, end, before, samples);
      followed.lines += run.lines;
      line = run.line;
      before = run.before;
      if (run.end == RunStop::OtherShape) followed.other_shape = true;
      if (run.end != RunStop::OtherStart) break;
      continue;
    }
    // Another identifier, perhaps, in the same columns; or a line of a
    // group no request names. Its group is taken only once the line is
    // known to be a sample line laid out as the one before: a line the
    // plain reading stops at before it reads the identifier must find the
    // group in hand still open.
    if (!ops.same_start(line, before, shape.after_id)) break;
    const char* const time = line + shape.time_column;
    if (!keeps_shape(ops, time, shape)) {
      followed.other_shape = true;
      break;
    }
    const WrittenText written(line + shape.id_column, shape.id_length);
    if (written.low != hand.id.low || written.high != hand.id.high ||
        written.length != hand.id.length) {
      if (!take_known(written, lines + followed.lines, known, hand, samples, group)) break;
      before_in_group = false;
    }
    if (hand.collecting()) {
      const std::uint64_t time_text = shape.time_word_at(time);
      if (time_text != last_time) {
        last_seconds = time_of_day(digit_values(time_text));
        if (last_seconds < 0) break;
        last_time = time_text;
      }
      const std::int64_t this_moment = moment(day, last_seconds);
      double value = 0;
      if (this_moment < samples.last_moment ||
          !value_in_form(time + shape.value_offset, shape.form, value)) {
        break;
      }
      samples.add(day, last_seconds, value, this_moment);
      before = line;
      before_in_group = true;
    }
    ++followed.lines;
    line = past_empty_lines(line + shape.feed + 1, end, followed.lines);
  }
  p = line;
  last_sample = before;
  previous = before_in_group ? before : nullptr;
  in_hand = hand;
  in_samples = samples;
  return followed;
}

// Takes the lines from p on while each is a line of the group in hand,
// `id`, of the remembered date, `date` (of `day`), laid out as a line before
// it and keeping that layout's shape, whatever its separators: where the
// separators change from line to line, a line then needs only its layout
// found and its identifier, date and digits read. Stops at the first line
// that does not, whose time is out of range or earlier than the sample
// before, or that finds the table full, and leaves it to the full reading;
// or after two lines running of one layout, which the shape loop is better
// at.
struct LayoutRun {
  std::int64_t lines = 0;             // taken
  const char* last = nullptr;         // the last line taken
  Layouts::Layout* layout = nullptr;  // its layout
  bool alike = false;                 // the line before it had that layout too
};
template <class Ops>
[[gnu::noinline]] LayoutRun follow_layouts(const Ops& ops, Layouts& layouts,
                                           const WrittenText& in_id, const WrittenText& in_date,
                                           std::int32_t day, const char*& p, const char* const end,
                                           Samples& in_samples) {
  // Copies, which the compiler may keep in registers: the stores of the
  // samples might otherwise be taken to change them.
  const WrittenText id = in_id;
  const WrittenText date = in_date;
  Samples samples = in_samples;
  FeedScan<Ops> feeds(ops, p, end);
  const char* line = p;
  // The run's figures, kept apart from the one returned, which lives in
  // memory; each line taken is a sample.
  const std::int32_t before = samples.count;
  const char* last = nullptr;
  Layouts::Layout* last_layout = nullptr;
  bool alike = false;
  while (!samples.full() && !alike) {
    const char* const line_end = feeds.next();
    if (line_end == nullptr || line_end - line >= 64) break;
    const std::uint64_t items =
        ~ops.separators(line) & ((std::uint64_t{1} << line_length(line, line_end)) - 1);
    Layouts::Layout* const layout = layouts.find(items);
    if (layout == nullptr) break;
    const ItemPlaces& at = layout->places;
    const LineShape& shape = layout->shape;
    const char* const time = line + at.time_column;
    if (shape.tail_columns == 0 || at.id_length != id.length ||
        !ops.same_text(line + at.id_column, id) || at.date_length != date.length ||
        !ops.same_text(line + at.date_column, date) ||
        !ops.same_shape(time, shape.tail, shape.item_columns) ||
        !take_in_shape(ops, time, shape, day, samples)) {
      break;
    }
    alike = layout == last_layout;
    last = line;
    last_layout = layout;
    line = line_end + 1;
  }
  in_samples = samples;
  p = line;
  return {samples.count - before, last, last_layout, alike};
}

// What a kernel remembers from one reading to the next: nothing of it
// points into the read buffer, so that a line handed to the plain reading
// costs that line only.
struct Remembered {
  Layouts layouts;
  KnownSites known_sites;
  TimeMemo times;
  DecimalForms decimal_forms;
};
static_assert(sizeof(Remembered) <= DateMemo::TABLES_SIZE && alignof(Remembered) <= 64);
static_assert(std::is_trivially_destructible_v<Remembered>);
// Marks the tables of a DateMemo as laid out by this kernel: each kernel
// file has its own.
char this_kernel = 0;

// The tables of `memo`, made afresh when another kernel, or none, laid
// them out.
inline Remembered& remembered_in(DateMemo& memo) {
  if (memo.owner != &this_kernel) {
    new (memo.tables) Remembered;
    memo.owner = &this_kernel;
  }
  return *std::launder(reinterpret_cast<Remembered*>(memo.tables));
}

// One bit a column, for the 64 columns from p: `ops.separators(p)`
// marks the item separators and `ops.feeds(p)` the line feeds;
// `ops.head_separators(p)` the item separators of the first 32;
// `ops.same_shape(p, shape, marked)` whether the characters at p,
// with digits as zeros, are those of `shape` in the columns marked (of 32);
// `ops.same_start(p, q, marked)` tells whether the lines at p and q
// have the same characters in the columns marked (within the first 32);
// `ops.same_text(p, text)` whether the characters at p are `text`;
// `ops.shape_digits(time, shape, seconds, whole)` reads the seconds of
// the time at `time` and the whole number of the mantissa of a line known
// to keep `shape`, false when a field of the time is out of its range.
template <class Ops>
Reading read_group_lines(const char* p, const char* const end, Group& group, DateMemo& dates) {
  InHand hand{WrittenText(group.written, group.written_length), group.site, group.start_line};
  Samples samples(group);
  Remembered& remembered = remembered_in(dates);
  KnownSites& known_sites = remembered.known_sites;
  WrittenText date(dates.text, dates.length);
  std::int32_t day = dates.day;

  Layouts& layouts = remembered.layouts;
  Layouts::Layout* laid_out = layouts.none();  // the layout in hand, and its lines' shape
  // A copy, which the compiler may keep in registers: the stores of the
  // samples might otherwise be taken to change it.
  TimeMemo times = remembered.times;
  DecimalForms& decimal_forms = remembered.decimal_forms;
  // The line before, when it was taken as a sample of the group and laid
  // out as this one: a line that starts as it did has its identifier, the
  // group's, and its date, of the day in hand.
  const char* previous = nullptr;
  // The last line taken as a sample, of any group, when it was laid out as
  // this one: a line that starts as it did but for its identifier has its
  // date.
  const char* last_sample = nullptr;
  // The last two sample lines were laid out alike: the lines that follow
  // may well be too, and keep their shape.
  bool alike = false;
  // The last line kept its layout's shape, and was of the remembered date:
  // the lines that follow may well keep theirs.
  bool by_layout = false;

  Reading reading;
  std::int64_t lines = 0;
  // Its constants, made once: a kernel keeps them in registers.
  const Ops ops;
  FeedScan<Ops> feeds(ops, p, end);
  while (p < end) {
    if (*p == '\n') {
      // Empty lines keep the runs of lines alike going: one alone, as
      // after every line of a double-spaced file, or a run of them.
      if (p + 1 < end && p[1] == '\n') {
        p = past_line_feeds(ops, p, end, lines);
        feeds.restart(p);
      } else {
        feeds.next();
        ++p;
        ++lines;
      }
      continue;
    }
    if (alike && laid_out->shape.tail_columns != 0 &&
        ops.same_start(p, last_sample, laid_out->shape.after_id)) {
      const Followed followed = follow_shape(ops, laid_out->shape, day, p, end, previous,
                                             last_sample, lines, known_sites, hand, samples, group);
      if (followed.lines > 0) {
        lines += followed.lines;
        feeds.restart(p);
      } else if (followed.other_shape) {
        laid_out->shape.broken();
      }
      if (p >= end) break;
    } else if (by_layout) {
      const LayoutRun run = follow_layouts(ops, layouts, hand.id, date, day, p, end, samples);
      if (run.lines > 0) {
        lines += run.lines;
        feeds.restart(p);
        // The last line taken is a sample of the group, of the day in hand.
        laid_out = run.layout;
        previous = run.layout->places.start != 0 ? run.last : nullptr;
        last_sample = previous;
        // Two lines running of one layout: the shape loop may take the
        // lines that follow.
        alike = run.alike && previous != nullptr;
        if (alike) continue;
      }
      if (p >= end) break;
    }
    alike = false;
    by_layout = false;
    // The line must end before the end of the bytes read.
    const char* line_end = feeds.next();
    if (line_end == nullptr) break;
    if (!hand.collecting()) {
      line_end = pass_over(ops, feeds, hand.id, p, line_end, lines);
      if (line_end == nullptr) break;
    }
    const auto feed = static_cast<int>(line_end - p);
    const int length = line_length(p, line_end);
    // A line of 64 columns or more is read as its first 64 when the rest,
    // up to where the plain reading cuts it, is blanks: lines padded to a
    // fixed width.
    if (length > 64 && !all_blanks(p + 64, (length < LINE_CUT ? length : LINE_CUT) - 64)) break;
    const std::uint64_t items = ~ops.separators(p) & columns_before(length);
    if (items == 0) {
      // A blank line is passed over; one of other separators brings a
      // message.
      if (!all_blanks(p, length < 64 ? length : 64)) break;
      ++lines;
      p = line_end + 1;
      continue;
    }
    if (items != laid_out->places.items) {
      laid_out = layouts.of(items);
      if (laid_out == nullptr) break;
      previous = nullptr;
      last_sample = nullptr;
    }
    const ItemPlaces& layout = laid_out->places;

    const bool known_start = previous != nullptr && ops.same_start(p, previous, layout.start);
    previous = nullptr;
    if (!known_start) {
      if (layout.id_length != hand.id.length || !ops.same_text(p + layout.id_column, hand.id)) {
        if (group.rules == nullptr) {
          reading.stop = Stop::OtherIdentifier;
          reading.id_column = layout.id_column;
          reading.id_length = layout.id_length;
          break;
        }
        // The line is taken as a line of the group the rules leave in
        // hand: of the identifier's site, which may be the group's.
        const WrittenText written(p + layout.id_column, layout.id_length);
        if (!take_known(written, lines, known_sites, hand, samples, group)) {
          // Met first in this reading, or no room is left for another
          // closed group: the rules decide.
          put_back(hand, samples, group);
          group.rules->other_identifier(p + layout.id_column, layout.id_length, lines);
          hand = {written, group.site, group.start_line};
          samples.continue_from(group.first, group.count);
          known_sites.learn(written, group.site);
        }
      }
      if (hand.collecting() &&
          (layout.date_length != date.length || !ops.same_text(p + layout.date_column, date))) {
        // Another date: read afresh, and remembered when it is short
        // enough; a bad date is left to the plain reading, which gives its
        // message.
        const char* const text = p + layout.date_column;
        if (!read_sample_day(text, layout.date_length, day)) break;
        // A date too long to remember is read afresh on every line, and
        // so is the one remembered, whose day is no longer the day in hand.
        std::memset(dates.text, 0, sizeof dates.text);
        dates.length = 0;
        if (layout.date_length <= 16) {
          std::memcpy(dates.text, text, static_cast<std::size_t>(layout.date_length));
          dates.length = layout.date_length;
          dates.day = day;
        }
        date = WrittenText(dates.text, dates.length);
      }
    }
    if (hand.collecting()) {
      if (samples.full()) break;
      LineShape& shape = laid_out->shape;
      const char* const time = p + layout.time_column;
      std::int32_t seconds = 0;
      double value = 0.0;
      bool excluded = false;
      // Whether decimal_forms now holds this value's form at its length.
      bool in_form = true;
      if (shape.tail_columns != 0 && ops.same_shape(time, shape.tail, shape.item_columns)) {
        // The line keeps its layout's shape, whatever its separators: a
        // good time but for the ranges of its fields, and a value of the
        // form kept.
        std::uint64_t whole = 0;
        if (!ops.shape_digits(time, shape, seconds, whole)) break;
        if (!value_of_whole(whole, time + shape.value_offset, shape.form, value) &&
            (!read_sample_flow(p + layout.value_column, layout.value_length, value) ||
             value < syntax::LOWEST_SAMPLE_VALUE)) {
          break;
        }
        by_layout = date.length != 0 && dates.day == day;
      } else {
        if (shape.tail_columns != 0) shape.broken();
        if (!layout.plain) {
          // The mark x, alone as the fifth item.
          if (layout.bad_fifth || (p[layout.mark_column] | 0x20) != syntax::EXCLUSION_MARK) {
            break;
          }
          excluded = true;
        }
        // A time of another form, or out of range, is read as the plain
        // reading reads it, which refuses what it must.
        seconds = layout.word_time ? steady_time(time_word(time, layout.time_length), times) : -1;
        if (seconds < 0 && !read_sample_time(time, layout.time_length, seconds)) break;
        // A short decimal is far above the lowest sample value; only a
        // value with an exponent needs the test, which then need not wait
        // for every value's division.
        const char* const value_text = p + layout.value_column;
        if (!same_form_decimal(value_text, layout.value_length, decimal_forms, value)) {
          if (!short_decimal(value_text, layout.value_length, value, decimal_forms)) {
            if (exact_number(value_text, layout.value_length, value)) {
              in_form = keep_exponent_form(value_text, layout.value_length, decimal_forms);
            } else {
              // A long mantissa, or a power of ten beyond the exact ones:
              // read as the plain reading reads it.
              if (!read_sample_flow(value_text, layout.value_length, value)) break;
              in_form = false;
            }
            if (value < syntax::LOWEST_SAMPLE_VALUE) break;
          }
        }
        // The lines that follow may well keep this one's shape.
        if (!excluded && in_form && --shape.wait <= 0) {
          shape.keep(p, layout, feed, decimal_forms.by_length[layout.value_length]);
        }
      }
      if (!excluded) {
        // A sample earlier than the one before it brings a warning.
        const std::int64_t this_moment = moment(day, seconds);
        if (this_moment < samples.last_moment) break;
        samples.add(day, seconds, value, this_moment);
      }
      if (layout.start != 0) {
        alike = last_sample != nullptr;
        previous = p;
        last_sample = p;
      }
    }
    ++lines;
    p += feed + 1;
  }
  put_back(hand, samples, group);
  remembered.times = times;
  reading.at = p;
  reading.lines = lines;
  return reading;
}

}  // namespace
}  // namespace teklind::scan

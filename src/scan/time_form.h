// The time of day of a sample line as the kernels read it: written
// hh:mm:ss or h:mm:ss, from one 64-bit word, its fields' digits summed in a
// few multiplications and their ranges checked at once.
//
// Internal linkage throughout, as in every header of the kernels (words.h).
#pragma once

#include <cstdint>

#include "scan/words.h"
#include "text/syntax.h"

namespace teklind::scan {
namespace {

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

// Midnight written hh:mm:ss with the first time separator, as the word of
// a time, its first character in the lowest byte on either byte order: a
// time the plain reading reads, as 0 seconds, and no other text is.
consteval std::uint64_t midnight_word() {
  std::uint64_t word = 0;
  for (int k = 0; k < syntax::STEADY_TIME_WIDTH; ++k) {
    const char c = k % TIME_FIELD_WIDTH == syntax::TIME_FIELD_DIGITS ? TIME_SEPARATORS.at[0] : '0';
    word |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * k);
  }
  return word;
}
constexpr std::uint64_t MIDNIGHT = midnight_word();

// The last valid time read: where the sites of a file are interleaved,
// the lines of one moment follow one another with the same time, and the
// times of a file are mostly written with the same separators. Before any
// time is read it holds midnight, a real time: a memo of no time (text and
// separators 0) would pass a time whose separators are NUL bytes.
struct TimeMemo {
  std::uint64_t text = MIDNIGHT;                       // the time as written
  std::int32_t seconds = 0;                            // its seconds of day
  std::uint64_t separators = MIDNIGHT & ~TIME_DIGITS;  // its separators at their places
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

}  // namespace
}  // namespace teklind::scan

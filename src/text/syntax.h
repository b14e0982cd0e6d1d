// How the parts of a site sample line and of a dates file line are written:
// each rule once, for the plain readers (LINESPLIT, CHAR2DAT, CHAR2TIM,
// CHAR2DOUBLE, READROSL) and for the scan kernels, which derive their
// constants from here. The checks at the end of this file fail the build
// when a set is edited into one the readers cannot work with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace teklind::syntax {

// Items of a line are separated by one or more of these.
inline constexpr auto ITEM_SEPARATORS = std::to_array({' ', ',', '\t'});

// A site identifier has at most this many characters.
inline constexpr int LONGEST_SITE_ID = 10;

// A date has three fields with one of these between them: the day and
// the month, in the order settings.fig gives, of any width and within
// their ranges, then a year of exactly YEAR_WIDTH characters (2001, 0000,
// -999, +200). Whether the month has that day is the calendar's rule.
inline constexpr auto DATE_SEPARATORS = std::to_array({'/', ':'});
inline constexpr std::int32_t HIGHEST_DAY = 31;
inline constexpr std::int32_t HIGHEST_MONTH = 12;
inline constexpr int YEAR_WIDTH = 4;
// The shortest date and what must follow its first separator (d/m/yyyy).
inline constexpr int SHORTEST_DATE = 1 + 1 + 1 + 1 + YEAR_WIDTH;
inline constexpr int SHORTEST_DATE_AFTER_DAY = 1 + 1 + YEAR_WIDTH;

// Whole seconds in a minute and minutes in an hour, the weights of the
// fields of a time of day.
inline constexpr std::int32_t SECONDS_PER_MINUTE = 60;
inline constexpr std::int32_t SECONDS_PER_HOUR = 60 * SECONDS_PER_MINUTE;

// A time of day has hours, minutes and seconds, with one of these between
// them, each field within its range and weighing its seconds.
inline constexpr auto TIME_SEPARATORS = std::to_array({':', '.'});
struct TimeField {
  std::int32_t highest;
  std::int32_t seconds;
};
inline constexpr std::array<TimeField, 3> TIME_FIELDS = {
    {{23, SECONDS_PER_HOUR}, {59, SECONDS_PER_MINUTE}, {59, 1}}};
// The seconds of day of a time's three fields, each weighed as above;
// worked in 64 bits, so that fields beyond a time of day cannot overflow.
constexpr std::int64_t time_seconds(std::int64_t hours, std::int64_t minutes,
                                    std::int64_t seconds) {
  return hours * TIME_FIELDS[0].seconds + minutes * TIME_FIELDS[1].seconds +
         seconds * TIME_FIELDS[2].seconds;
}
// The shortest time, a digit a field (h:m:s), and what must follow its
// first separator.
inline constexpr int SHORTEST_TIME = static_cast<int>(2 * TIME_FIELDS.size() - 1);
inline constexpr int SHORTEST_TIME_AFTER_HOURS = SHORTEST_TIME - 2;
// Nearly every time in a site sample file is written with two digits a
// field (hh:mm:ss), the form the scan kernels read.
inline constexpr int TIME_FIELD_DIGITS = 2;
inline constexpr int STEADY_TIME_WIDTH =
    static_cast<int>(TIME_FIELDS.size()) * (TIME_FIELD_DIGITS + 1) - 1;

// A number: an optional sign, digits with at most one decimal point, then
// optionally an exponent that starts with one of these letters (or a sign
// straight after the mantissa).
inline constexpr char PLUS = '+';
inline constexpr char MINUS = '-';
inline constexpr auto SIGNS = std::to_array({PLUS, MINUS});
inline constexpr char DECIMAL_POINT = '.';
inline constexpr auto EXPONENT_LETTERS = std::to_array({'e', 'E', 'd', 'D'});

// Exact decimal scaling: an integer of at most MOST_EXACT_DIGITS digits is
// an exact double, and so is 10 to a power up to LARGEST_EXACT_POWER, so the
// integer times or over that power is one correctly rounded operation: the
// value that a full decimal conversion gives.
inline constexpr int MOST_EXACT_DIGITS = 15;
inline constexpr int LARGEST_EXACT_POWER = 22;
inline constexpr std::array<double, LARGEST_EXACT_POWER + 1> EXACT_POWERS_OF_TEN = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Flows below this are taken for a missing-value code, not a flow.
inline constexpr double LOWEST_SAMPLE_VALUE = -1.0E37;

// A fifth item of a sample line, in either case: the sample is checked but
// not used.
inline constexpr char EXCLUSION_MARK = 'x';

template <std::size_t N>
constexpr bool is_one_of(char c, const std::array<char, N>& set) {
  for (const char s : set) {
    if (c == s) return true;
  }
  return false;
}
constexpr bool is_item_separator(char c) { return is_one_of(c, ITEM_SEPARATORS); }
constexpr bool is_date_separator(char c) { return is_one_of(c, DATE_SEPARATORS); }
constexpr bool is_time_separator(char c) { return is_one_of(c, TIME_SEPARATORS); }
constexpr bool is_sign(char c) { return is_one_of(c, SIGNS); }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// --- what the readers rely on ------------------------------------------------

namespace checks {

constexpr auto DIGITS = std::to_array({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});

template <std::size_t N>
consteval bool every_char(const std::array<char, N>& set, bool (*rule)(char)) {
  for (const char c : set) {
    if (!rule(c)) return false;
  }
  return true;
}
template <std::size_t N, std::size_t M>
consteval bool disjoint(const std::array<char, N>& a, const std::array<char, M>& b) {
  for (const char c : a) {
    if (is_one_of(c, b)) return false;
  }
  return true;
}
template <std::size_t N>
consteval bool each_once(const std::array<char, N>& set) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      if (set[i] == set[j]) return false;
    }
  }
  return true;
}
// A character a set may hold: not NUL (an array sized by hand pads with
// it), no line end (a line is cut at its line feed first, and the carriage
// return of a CR LF end is dropped), and 7-bit, as the kernels' byte
// look-ups assume.
consteval bool usable(char c) { return c != '\0' && c != '\n' && c != '\r' && c > 0; }
template <std::size_t N>
consteval bool well_formed(const std::array<char, N>& set) {
  return N > 0 && each_once(set) && every_char(set, usable);
}
constexpr auto ALONE = std::to_array({DECIMAL_POINT, EXCLUSION_MARK});

static_assert(well_formed(ITEM_SEPARATORS) && well_formed(DATE_SEPARATORS) &&
                  well_formed(TIME_SEPARATORS) && well_formed(SIGNS) &&
                  well_formed(EXPONENT_LETTERS) && well_formed(ALONE),
              "a set is empty, repeats a character, or holds NUL, a line end or a high byte");
// An item never holds a separator: nothing an item is made of may be one.
static_assert(disjoint(ITEM_SEPARATORS, DIGITS) && disjoint(ITEM_SEPARATORS, DATE_SEPARATORS) &&
                  disjoint(ITEM_SEPARATORS, TIME_SEPARATORS) && disjoint(ITEM_SEPARATORS, SIGNS) &&
                  disjoint(ITEM_SEPARATORS, EXPONENT_LETTERS) && disjoint(ITEM_SEPARATORS, ALONE),
              "a character of an item is also an item separator");
// A field of a date or time is a signed integer: its separators are
// neither digits nor signs (+1:00:00 is hour 1; -999 a year).
static_assert(disjoint(DATE_SEPARATORS, DIGITS) && disjoint(DATE_SEPARATORS, SIGNS) &&
                  disjoint(TIME_SEPARATORS, DIGITS) && disjoint(TIME_SEPARATORS, SIGNS),
              "a date or time separator is a digit or a sign");
// The parts of a number are told apart by their characters alone.
static_assert(disjoint(EXPONENT_LETTERS, DIGITS) && disjoint(EXPONENT_LETTERS, SIGNS) &&
                  !is_one_of(DECIMAL_POINT, EXPONENT_LETTERS) && !is_one_of(DECIMAL_POINT, SIGNS) &&
                  !is_digit(DECIMAL_POINT),
              "a sign, a point, an exponent letter and a digit are not all different");
// The mark is matched in either case by setting the lower-case bit.
static_assert(EXCLUSION_MARK >= 'a' && EXCLUSION_MARK <= 'z');

// The time's fields: each weighs a whole number of the next, the last one
// second, and a day is 86400 seconds.
static_assert(TIME_FIELDS[2].seconds == 1 && TIME_FIELDS[0].seconds % TIME_FIELDS[1].seconds == 0);
static_assert(time_seconds(TIME_FIELDS[0].highest + 1, 0, 0) == 86400 &&
              time_seconds(TIME_FIELDS[0].highest, TIME_FIELDS[1].highest,
                           TIME_FIELDS[2].highest) == 86399);
static_assert(STEADY_TIME_WIDTH == 8);

// The powers of ten are exact: each is ten times the one before.
consteval bool powers_in_steps_of_ten() {
  for (std::size_t k = 1; k < EXACT_POWERS_OF_TEN.size(); ++k) {
    if (EXACT_POWERS_OF_TEN[k] != EXACT_POWERS_OF_TEN[k - 1] * 10) return false;
  }
  return EXACT_POWERS_OF_TEN[0] == 1;
}
static_assert(powers_in_steps_of_ten());

}  // namespace checks

}  // namespace teklind::syntax

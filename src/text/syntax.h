// How the parts of a site sample line and of a dates file line are written:
// each rule once, for the plain readers (LINESPLIT, CHAR2DAT, CHAR2TIM,
// CHAR2DOUBLE, READROSL) and for the scan kernels, which derive their
// constants from here.
#pragma once

#include <array>
#include <cstdint>

namespace teklind::syntax {

// Items of a line are separated by one or more of these.
inline constexpr std::array<char, 3> ITEM_SEPARATORS = {' ', ',', '\t'};

// A site identifier has at most this many characters.
inline constexpr int LONGEST_SITE_ID = 10;

// A date has three fields with one of these between them.
inline constexpr std::array<char, 2> DATE_SEPARATORS = {'/', ':'};

// A time of day has hours, minutes and seconds, with one of these between
// them, each field within its range and weighing its seconds.
inline constexpr std::array<char, 2> TIME_SEPARATORS = {':', '.'};
struct TimeField {
  std::int32_t highest;
  std::int32_t seconds;
};
inline constexpr std::array<TimeField, 3> TIME_FIELDS = {{{23, 3600}, {59, 60}, {59, 1}}};
// Nearly every time in a site sample file is written with two digits a
// field (hh:mm:ss), the form the scan kernels read.
inline constexpr int TIME_FIELD_DIGITS = 2;
inline constexpr int STEADY_TIME_WIDTH =
    static_cast<int>(TIME_FIELDS.size()) * (TIME_FIELD_DIGITS + 1) - 1;

// A number: an optional sign, digits with at most one decimal point, then
// optionally an exponent that starts with one of these letters.
inline constexpr std::array<char, 4> EXPONENT_LETTERS = {'e', 'E', 'd', 'D'};

// Exact decimal scaling: an integer of at most MOST_EXACT_DIGITS digits is
// an exact double, and so is 10 to a power up to LARGEST_EXACT_POWER, so the
// integer times or over that power is one correctly rounded operation: the
// value that a full decimal conversion gives.
inline constexpr int MOST_EXACT_DIGITS = 15;
inline constexpr int LARGEST_EXACT_POWER = 22;
inline constexpr std::array<double, LARGEST_EXACT_POWER + 1> EXACT_POWERS_OF_TEN = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
static_assert(EXACT_POWERS_OF_TEN[LARGEST_EXACT_POWER] == 1e22);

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
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace teklind::syntax

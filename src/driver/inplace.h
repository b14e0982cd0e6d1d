// Reading the short lines of a site sample file where they were read, for
// the site sample scan: the lines of a group are mostly short and alike,
// the identifier written exactly as on the line before, a date, a time and
// a value. The readers here split such lines from column masks, check them
// as the full reading would, and say where they stop; every line they do
// not take is left to the full reading.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "driver/tables.h"
#include "text/columns.h"
#include "text/quicknum.h"
#include "timevol/readrosl.h"

namespace teklind::inplace {

// A short line of the current group as the masks of one 64-column window:
// where it ends and where its items lie.
struct ShortLine {
  int feed;              // the column of its line feed, counted from 0
  std::uint64_t starts;  // first column of each item
  std::uint64_t ends;    // last column of each item
};

// Splits the line at p when it ends within 64 columns, before `end`.
template <class Columns>
inline bool short_line(const char* p, const char* end, ShortLine& line) {
  std::uint64_t items = 0;
  std::uint64_t feeds = 0;
  Columns::window(p, items, feeds);
  const auto left = static_cast<std::size_t>(end - p);
  if (left < 64) feeds &= (std::uint64_t{1} << left) - 1;
  if (feeds == 0) return false;
  const int feed = std::countr_zero(feeds);
  int length = feed;
  if (length > 0 && p[length - 1] == '\r') --length;
  items &= (std::uint64_t{1} << length) - 1;
  line.feed = feed;
  line.starts = items & ~(items << 1);
  line.ends = items & ~(items >> 1);
  return true;
}

// The identifier of the group as written on its last line, ready to be
// compared with the first item of a line in place.
struct WrittenId {
  std::uint64_t low = 0, high = 0;            // its bytes, zero after it
  std::uint64_t low_mask = 0, high_mask = 0;  // which bytes count
  int length = 0;

  explicit WrittenId(std::string_view written) {
    length = static_cast<int>(written.size());
    char bytes[16] = {};
    written.copy(bytes, sizeof bytes);
    std::memcpy(&low, bytes, 8);
    std::memcpy(&high, bytes + 8, 8);
    low_mask = byte_mask(length);
    high_mask = length > 8 ? byte_mask(length - 8) : 0;
  }
  static std::uint64_t byte_mask(int n) {
    return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
  }
  // Whether the `length` bytes at p are the identifier; the 16 bytes from p
  // must be readable.
  bool at(const char* p) const {
    if constexpr (std::endian::native == std::endian::little) {
      std::uint64_t a = 0;
      std::uint64_t b = 0;
      std::memcpy(&a, p, 8);
      std::memcpy(&b, p + 8, 8);
      return (((a ^ low) & low_mask) | ((b ^ high) & high_mask)) == 0;
    } else {
      char bytes[16] = {};
      std::memcpy(bytes, &low, 8);
      std::memcpy(bytes + 8, &high, 8);
      return std::memcmp(p, bytes, static_cast<std::size_t>(length)) == 0;
    }
  }
};

// The lowest set bit of a mask, and the mask without it.
inline int first_of(std::uint64_t mask) { return std::countr_zero(mask); }
inline std::uint64_t drop_first(std::uint64_t mask) { return mask & (mask - 1); }

// Whether four or more bits of `mask` are set: counted by one instruction
// where the processor has it.
template <class Columns>
inline bool four_or_more(std::uint64_t mask) {
  if constexpr (Columns::COUNTS_BITS) {
    return std::popcount(mask) >= 4;
  } else {
    return drop_first(drop_first(drop_first(mask))) != 0;
  }
}

// The line feeds from a place in the read buffer on, found 64 columns at a
// time. Each line's end is then known without waiting for the line before
// it to be looked at, so that the processor can work on several lines at
// once.
template <class Columns>
struct FeedScan {
  const char* block;
  const char* end;
  std::uint64_t feeds;

  static std::uint64_t within(std::ptrdiff_t left) {
    return left >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1;
  }
  FeedScan(const char* p, const char* limit)
      : block(p), end(limit), feeds(Columns::feeds(p) & within(limit - p)) {}

  // The next line feed before `end`, or null.
  const char* next() {
    while (feeds == 0) {
      block += 64;
      if (block >= end) return nullptr;
      feeds = Columns::feeds(block) & within(end - block);
    }
    const char* const feed = block + std::countr_zero(feeds);
    feeds &= feeds - 1;
    return feed;
  }
};

// The layout of a plain sample line read in full: lines of a group are
// mostly laid out alike, the same identifier, date and separators in the
// same columns, only the time and the value changing. A line equal to
// this one in every column before its value but the time's has the same
// first two items, already checked, and needs only its time and value
// read.
struct SteadyLayout {
  alignas(32) char text[64] = {};  // the line's first 64 columns
  std::uint64_t columns = 0;       // the columns that must be equal; none yet
  int time = 0;                    // first column of the time, 8 columns wide
  int value = 0;                   // first column of the value

  void take(const char* line, int time_column, int value_column) {
    // The time and the value must lie in the 32 columns classed from the
    // time on, the value with at least one column after it.
    if (value_column - time_column > 24) {
      columns = 0;
      return;
    }
    std::memcpy(text, line, sizeof text);
    time = time_column;
    value = value_column;
    columns = ((std::uint64_t{1} << value) - 1) & ~(std::uint64_t{0xFF} << time);
  }
};

// How a flow value read in place is written: a mantissa of at most eight
// characters, perhaps with a full stop, then perhaps an exponent of a
// letter, a sign and two digits.
struct ValueForm {
  int mantissa = 0;       // characters of the mantissa
  int point = 8;          // column of its full stop; 8: none
  int exponent = -1;      // column of the exponent's first digit; -1: none
  bool negative = false;  // the exponent's sign
  double divisor = 1.0;   // 10 to the power of the digits after the point

  // The value written in this form at p.
  template <class Columns>
  double value_at(const char* p, bool& in_range,
                  const typename Columns::Constants& constants) const {
    const double whole =
        static_cast<double>(Columns::mantissa_value(p, mantissa, point, constants));
    if (exponent < 0) {
      in_range = true;
      return whole / divisor;
    }
    const int e = (p[exponent] - '0') * 10 + (p[exponent + 1] - '0');
    const int power = (point < 8 ? point + 1 - mantissa : 0) + (negative ? -e : e);
    in_range = power >= -22 && power <= 22;
    if (!in_range) return 0.0;
    return power >= 0 ? whole * EXACT_POWERS_OF_TEN[power] : whole / EXACT_POWERS_OF_TEN[-power];
  }
};

// The shapes of the times and values of lines read in full, by the column
// of their line feed from the time: a line of the same shape there (the
// same characters but for digits, which may differ) is written in the
// same form and needs no further checks but the time's ranges. Flows
// written in a few forms by turns each keep their own shape.
struct ShapeCache {
  struct Entry {
    alignas(32) char text[32] = {};
    std::uint32_t columns = 0;  // the columns before the line feed; 0: none yet
    ValueForm form;
  };
  std::array<Entry, 33> entries{};
  int value_at = -1;  // the value's column from the time's that the shapes hold for
};

// Where a run of lines laid out alike puts its samples, and how far it got.
struct SteadyRun {
  std::int32_t* days;
  std::int32_t* seconds;
  double* flows;
  std::int32_t day;
  std::int32_t count;  // samples held
  std::int64_t lines;  // lines read
  ShapeCache* shapes;
};

// Hides what `value` holds from the compiler, which then keeps it where it
// is instead of building it again where it is used.
template <class T>
inline void opaque(T& value) {
#if defined(__GNUC__)
  asm("" : "+m"(value));
#endif
}

// The form of a number of `width` characters at p written as a decimal
// of at most eight characters, perhaps with an exponent of a letter, a
// sign and two digits (5.1193E+00), given the columns of its digits and
// full stops. Returns false for any other form, which the general reading
// then takes.
inline bool value_form(const char* p, int width, std::uint32_t digit, std::uint32_t dot,
                       ValueForm& form) {
  const std::uint32_t in = (std::uint32_t{1} << width) - 1;
  digit &= in;
  int mantissa = width;
  if (((digit | dot) & in) != in) {
    // Not all digits and stops: an exponent or nothing this reads.
    mantissa = width - 4;
    if (mantissa < 1) return false;
    const char* const x = p + mantissa;
    const char mark = static_cast<char>(x[0] | 0x20);
    if ((mark != 'e' && mark != 'd') || (x[1] != '+' && x[1] != '-') ||
        ((digit >> (mantissa + 2)) & 3u) != 3u) {
      return false;
    }
    form.exponent = mantissa + 2;
    form.negative = x[1] == '-';
  } else {
    form.exponent = -1;
  }
  const std::uint32_t columns = (std::uint32_t{1} << mantissa) - 1;
  const std::uint32_t dots = dot & columns;
  if (mantissa > 8 || (digit & columns) != (columns & ~dots) || (dots & (dots - 1)) != 0 ||
      mantissa - (dots != 0 ? 1 : 0) < 1) {
    return false;
  }
  form.mantissa = mantissa;
  form.point = dots != 0 ? std::countr_zero(dots) : 8;
  form.divisor = EXACT_POWERS_OF_TEN[form.point < 8 ? mantissa - 1 - form.point : 0];
  return true;
}

// Reads the line whose time is at `time` in full, its value at column `at`
// from the time, as steady_run does for a line of a shape not seen before,
// and keeps its shape: returns the column of its line feed from the time,
// or 0 when the line is not of the plain form. Apart from the loop, which
// it is seldom called from.
struct FullLine {
  std::int32_t feed;  // 0: not of the plain form
  std::int32_t seconds;
  double value;
};
template <class Columns>
inline FullLine full_line(const char* const time, const char* const end, const int at,
                          ShapeCache& shapes) {
  std::int32_t seconds = 0;
  double value = 0.0;
  const typename Columns::Constants constants = Columns::constants();
  const SampleColumnClasses c = Columns::classes(time, constants);
  // The time hh:mm:ss, a colon or a full stop between its fields.
  constexpr std::uint32_t TIME_DIGITS = 0xDB;
  constexpr std::uint32_t TIME_STOPS = 0x24;
  if ((c.digit & TIME_DIGITS) != TIME_DIGITS || ((c.colon | c.dot) & TIME_STOPS) != TIME_STOPS)
    return {};
  // The value runs from its column to the line's end, CR LF or LF,
  // before the end of what was read.
  const std::uint32_t stops = c.stop >> at;
  if (stops == 0) return {};
  const int width = std::countr_zero(stops);
  int feed = at + width;
  if (time[feed] == '\r') ++feed;
  if (time[feed] != '\n' || end - time <= feed || width == 0) return {};
  seconds = Columns::seconds_of_checked_time(time, constants);
  if (seconds < 0) return {};
  // A decimal of at most eight characters, as most flows are, perhaps
  // with a short exponent, is read here, and its shape kept; any other
  // number by the general short-number reading.
  const char* const number = time + at;
  ValueForm form;
  if (value_form(number, width, c.digit >> at, c.dot >> at, form)) {
    bool in_range = true;
    value = form.template value_at<Columns>(number, in_range, constants);
    if (!in_range) return {};
    if (feed < 32) {
      ShapeCache::Entry& entry = shapes.entries[static_cast<std::size_t>(feed)];
      Columns::shape(time, entry.text);
      entry.columns = (std::uint32_t{1} << feed) - 1;
      entry.form = form;
    }
  } else if (!read_short_number_in_place(number, width, value) || value < LOWEST_SAMPLE_VALUE) {
    return {};
  }
  return {feed, seconds, value};
}
[[gnu::noinline]] inline FullLine full_line_baseline(const char* time, const char* end, int at,
                                                     ShapeCache& shapes) {
  return full_line<BaselineColumns>(time, end, at, shapes);
}
#if TEKLIND_WIDE_COLUMNS
[[gnu::noinline]] WIDE_COLUMNS_CODE inline FullLine full_line_wide(const char* time,
                                                                   const char* end, int at,
                                                                   ShapeCache& shapes) {
  return full_line<WideColumns>(time, end, at, shapes);
}
#endif
template <class Columns>
inline FullLine read_full_line(const char* time, const char* end, int at, ShapeCache& shapes) {
#if TEKLIND_WIDE_COLUMNS
  if constexpr (std::is_same_v<Columns, WideColumns>) {
    return full_line_wide(time, end, at, shapes);
  }
#endif
  return full_line_baseline(time, end, at, shapes);
}

// Reads the lines from p on while they are laid out as `layout` and end,
// before `end`, right after their value, into the sample table; returns
// where it stopped. A loop of its own, compiled apart, so that its few
// values stay in registers. `Within32`: the value starts by column 32, as
// it mostly does, and only the first 32 columns are compared.
template <class Columns, bool Within32>
inline const char* steady_run(const char* p, const char* const end, const SteadyLayout& layout,
                              SteadyRun& run) {
  const char* const text = layout.text;
  const std::uint64_t columns = layout.columns;
  const int time_column = layout.time;
  const int at = layout.value - layout.time;  // the value's column from the time's
  const std::int32_t day = run.day;
  const std::int32_t first_count = run.count;
  // The next sample's places; the count of samples is their distance from
  // the first.
  std::int32_t* days = run.days + first_count;
  std::int32_t* seconds_of_day = run.seconds + first_count;
  double* flows = run.flows + first_count;
  std::int32_t* const days_limit = run.days + MAXSAMP;
  typename Columns::Constants constants = Columns::constants();
  opaque(constants);
  ShapeCache& shapes = *run.shapes;
  if (shapes.value_at != at) {
    shapes = ShapeCache{};
    shapes.value_at = at;
  }
  while (days != days_limit) {
    const std::uint64_t equal =
        Within32 ? Columns::equal_columns32(p, text) : Columns::equal_columns(p, text);
    if ((equal & columns) != columns) break;
    const char* const time = p + time_column;
    const char* const number = time + at;
    std::int32_t seconds = 0;
    double value = 0.0;
    bool in_range = true;

    // A line of a shape seen before: its time needs only its ranges
    // checked, its value only reading.
    const std::uint32_t feeds = Columns::feeds32(time, constants);
    int feed = feeds != 0 ? std::countr_zero(feeds) : 32;
    const ShapeCache::Entry& seen = shapes.entries[static_cast<std::size_t>(feed)];
    if (seen.columns != 0 && end - time > feed &&
        (Columns::same_shape(time, seen.text, constants) & seen.columns) == seen.columns) {
      seconds = Columns::seconds_of_checked_time(time, constants);
      if (seconds < 0) break;
      value = seen.form.template value_at<Columns>(number, in_range, constants);
      if (!in_range) break;
    } else {
      const FullLine full = read_full_line<Columns>(time, end, at, shapes);
      if (full.feed == 0) break;
      feed = full.feed;
      seconds = full.seconds;
      value = full.value;
    }
    *days++ = day;
    *seconds_of_day++ = seconds;
    *flows++ = value;
    p = time + feed + 1;
  }
  const auto taken = static_cast<std::int32_t>(days - (run.days + first_count));
  run.count = first_count + taken;
  run.lines += taken;  // one sample a line
  return p;
}
[[gnu::noinline]] inline const char* steady_run_baseline(const char* p, const char* end,
                                                         const SteadyLayout& layout,
                                                         SteadyRun& run) {
  return (layout.columns >> 32) == 0 ? steady_run<BaselineColumns, true>(p, end, layout, run)
                                     : steady_run<BaselineColumns, false>(p, end, layout, run);
}
#if TEKLIND_WIDE_COLUMNS
[[gnu::noinline]] WIDE_COLUMNS_CODE inline const char* steady_run_wide(const char* p,
                                                                       const char* end,
                                                                       const SteadyLayout& layout,
                                                                       SteadyRun& run) {
  return (layout.columns >> 32) == 0 ? steady_run<WideColumns, true>(p, end, layout, run)
                                     : steady_run<WideColumns, false>(p, end, layout, run);
}
#endif
template <class Columns>
inline const char* read_steady_run(const char* p, const char* end, const SteadyLayout& layout,
                                   SteadyRun& run) {
#if TEKLIND_WIDE_COLUMNS
  if constexpr (std::is_same_v<Columns, WideColumns>) {
    return steady_run_wide(p, end, layout, run);
  }
#endif
  return steady_run_baseline(p, end, layout, run);
}

}  // namespace teklind::inplace

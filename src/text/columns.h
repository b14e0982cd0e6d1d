// Column masks of the read buffer: the classes of the characters of a window
// of 32 or 64 columns, one bit a column, found by vector instructions. They
// let the site sample scan split and read short lines where they were read,
// without copying them to line_buffer.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "text/quicknum.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The wider vector instructions are used where the processor has them,
// chosen when the program runs; the program itself is built for every
// processor of its family.
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TEKLIND_WIDE_COLUMNS 1
// Marks a function whose whole body, with everything it calls inlined, is
// compiled for those instructions.
#define WIDE_COLUMNS_CODE [[gnu::flatten, gnu::target("avx2,bmi,bmi2,popcnt")]]
#else
#define TEKLIND_WIDE_COLUMNS 0
#endif

namespace teklind {

// The classes of 32 columns of a sample line from its time on, one bit a
// column, enough to check and read the time and the flow value after it.
struct SampleColumnClasses {
  std::uint32_t digit;  // 0 to 9
  std::uint32_t dot;    // a full stop
  std::uint32_t colon;  // a colon
  std::uint32_t stop;   // a blank, comma or tab, a line feed or a carriage return
};

// Column masks of a 64-column window: in `items` bit i is set when p[i]
// belongs to an item (is not a blank, comma or tab), in `feeds` when p[i] is
// a line feed. All 64 characters must be readable. They let a caller split a
// short line straight where it was read, without copying it to line_buffer.
// This one uses only what every processor the program runs on has.
struct BaselineColumns {
  static constexpr bool COUNTS_BITS = false;  // no instruction counts the bits of a mask
  // Nothing is held in registers through a loop here (see WideColumns).
  struct Constants {};
  static Constants constants() { return {}; }

  static void window(const char* p, std::uint64_t& items, std::uint64_t& feeds) {
#if defined(__SSE2__)
    std::uint64_t separators = 0;
    std::uint64_t lf = 0;
    for (int i = 0; i < 4; ++i) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      const __m128i s = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                                  _mm_cmpeq_epi8(v, _mm_set1_epi8(','))),
                                     _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
      separators |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(s)))
                    << (16 * i);
      lf |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')))))
            << (16 * i);
    }
    items = ~separators;
    feeds = lf;
#else
    items = 0;
    feeds = 0;
    for (int i = 0; i < 64; ++i) {
      const char c = p[i];
      if (c != ' ' && c != ',' && c != '\t') items |= std::uint64_t{1} << i;
      if (c == '\n') feeds |= std::uint64_t{1} << i;
    }
#endif
  }

  // The two masks of window() apart, for a caller that needs only one.
  static std::uint64_t items(const char* p) {
    std::uint64_t items = 0;
    std::uint64_t feeds = 0;
    window(p, items, feeds);
    return items;
  }
  // items() for the first 32 columns only.
  static std::uint32_t items32(const char* p) { return static_cast<std::uint32_t>(items(p)); }
  static std::uint64_t feeds(const char* p) {
    std::uint64_t items = 0;
    std::uint64_t feeds = 0;
    window(p, items, feeds);
    return feeds;
  }

  // The seconds of day of the time hh:mm:ss at p, whose six digits and two
  // stops are known to be in place; -1 when a field is out of range.
  static std::int32_t seconds_of_checked_time(const char* p, const Constants&) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, p, 8);
    if constexpr (std::endian::native == std::endian::big) chunk = __builtin_bswap64(chunk);
    std::uint64_t d = (chunk & 0xFFFF00FFFF00FFFF) - (0x3030303030303030 & 0xFFFF00FFFF00FFFF);
    d = d * 10 + (d >> 8);
    const auto h = static_cast<std::int32_t>(d & 0xFF);
    const auto m = static_cast<std::int32_t>((d >> 24) & 0xFF);
    const auto s = static_cast<std::int32_t>((d >> 48) & 0xFF);
    if (h > 23 || m > 59 || s > 59) return -1;
    return h * 3600 + m * 60 + s;
  }

  // The value of the `width` (1..8) characters from p, all digits but for a
  // full stop at `point` (8: none), as one integer.
  static std::uint32_t mantissa_value(const char* p, int width, int point, const Constants&) {
    std::uint64_t chunk = eight_characters(p);
    const std::uint64_t before =
        point >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * point)) - 1;
    chunk = (chunk & before) | ((chunk >> 8) & ~before);
    return static_cast<std::uint32_t>(leading_digits_value(chunk, width - (point < 8 ? 1 : 0)));
  }

  // The shape of the 32 columns from p: each digit made 0, every other
  // character as it stands. Lines whose time and value are written the same
  // way have the same shape there.
  static void shape(const char* p, char* out) {
    for (int i = 0; i < 32; ++i) out[i] = p[i] >= '0' && p[i] <= '9' ? '0' : p[i];
  }
  // Bit i set when column i from p is of the shape shape[i].
  static std::uint32_t same_shape(const char* p, const char* shape, const Constants&) {
#if defined(__SSE2__)
    std::uint32_t same = 0;
    for (int i = 0; i < 2; ++i) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                          _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
      const __m128i shaped =
          _mm_or_si128(_mm_andnot_si128(digit, v), _mm_and_si128(digit, _mm_set1_epi8('0')));
      same |= static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(
                  shaped, _mm_loadu_si128(reinterpret_cast<const __m128i*>(shape + 16 * i)))))
              << (16 * i);
    }
    return same;
#else
    std::uint32_t same = 0;
    for (int i = 0; i < 32; ++i) {
      const char c = p[i] >= '0' && p[i] <= '9' ? '0' : p[i];
      if (c == shape[i]) same |= std::uint32_t{1} << i;
    }
    return same;
#endif
  }
  // The line feeds among the 32 columns from p.
  static std::uint32_t feeds32(const char* p, const Constants&) {
#if defined(__SSE2__)
    const auto half = [p](int i) {
      return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), _mm_set1_epi8('\n'))));
    };
    return half(0) | half(1) << 16;
#else
    std::uint32_t feeds = 0;
    for (int i = 0; i < 32; ++i) {
      if (p[i] == '\n') feeds |= std::uint32_t{1} << i;
    }
    return feeds;
#endif
  }

  // The classes of the 32 columns from p; all must be readable.
  static SampleColumnClasses classes(const char* p, const Constants&) {
#if defined(__SSE2__)
    SampleColumnClasses c{};
    for (int i = 0; i < 2; ++i) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      const auto bits = [i](__m128i m) {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(m)) << (16 * i);
      };
      c.digit |= bits(_mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                    _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1))));
      c.dot |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')));
      c.colon |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(':')));
      c.stop |= bits(_mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                                            _mm_cmpeq_epi8(v, _mm_set1_epi8(','))),
                                               _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
                                  _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                               _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')))));
    }
    return c;
#else
    SampleColumnClasses c{};
    for (int i = 0; i < 32; ++i) {
      const char ch = p[i];
      const std::uint32_t bit = std::uint32_t{1} << i;
      if (ch >= '0' && ch <= '9') c.digit |= bit;
      if (ch == '.') c.dot |= bit;
      if (ch == ':') c.colon |= bit;
      if (ch == ' ' || ch == ',' || ch == '\t' || ch == '\n' || ch == '\r') c.stop |= bit;
    }
    return c;
#endif
  }

  // Bit i set when a[i] equals b[i], for the first 32 columns of each.
  static std::uint32_t equal_columns32(const char* a, const char* b) {
#if defined(__SSE2__)
    const auto half = [](const char* x, const char* y) {
      return static_cast<std::uint32_t>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x)),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(y)))));
    };
    return half(a, b) | half(a + 16, b + 16) << 16;
#else
    std::uint32_t equal = 0;
    for (int i = 0; i < 32; ++i) {
      if (a[i] == b[i]) equal |= std::uint32_t{1} << i;
    }
    return equal;
#endif
  }

  // Bit i set when a[i] equals b[i], for the first 64 columns of each.
  static std::uint64_t equal_columns(const char* a, const char* b) {
    return equal_columns32(a, b) | std::uint64_t{equal_columns32(a + 32, b + 32)} << 32;
  }
};

#if TEKLIND_WIDE_COLUMNS
// For each width (1..8) of a mantissa and place of its full stop (8: none),
// where its digits go among eight places, the last digit last: the index
// of each place's character, or 0x80 for a leading zero.
using ColumnShuffle = std::array<std::int8_t, 16>;
inline constexpr auto MANTISSA_SHUFFLES = [] {
  std::array<std::array<ColumnShuffle, 9>, 9> table{};
  for (int width = 1; width <= 8; ++width) {
    for (int point = 0; point <= 8; ++point) {
      ColumnShuffle& shuffle =
          table[static_cast<std::size_t>(width)][static_cast<std::size_t>(point)];
      shuffle.fill(static_cast<std::int8_t>(0x80));
      const int digits = width - (point < 8 ? 1 : 0);
      for (int i = 0; i < digits && digits <= 8; ++i) {
        shuffle[static_cast<std::size_t>(8 - digits + i)] =
            static_cast<std::int8_t>(i < point ? i : i + 1);
      }
    }
  }
  return table;
}();

// The same masks from two 32-column loads, on processors with the wider
// vector instructions. Code that calls it must itself be compiled for them
// (WIDE_COLUMNS_CODE) and run only where wide_columns_usable() says so.
struct WideColumns {
  static constexpr bool COUNTS_BITS = true;
  [[gnu::target("avx2")]] static void window(const char* p, std::uint64_t& items_out,
                                             std::uint64_t& feeds_out) {
    items_out = items(p);
    feeds_out = feeds(p);
  }
  [[gnu::target("avx2")]] static std::uint32_t items32(const char* p) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return ~bits(_mm256_or_si256(_mm256_or_si256(is(a, ' '), is(a, ',')), is(a, '\t')));
  }
  [[gnu::target("avx2")]] static std::uint64_t items(const char* p) {
    return items32(p) | std::uint64_t{items32(p + 32)} << 32;
  }
  [[gnu::target("avx2")]] static std::uint64_t feeds(const char* p) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    return std::uint64_t{bits(is(a, '\n'))} | std::uint64_t{bits(is(b, '\n'))} << 32;
  }

  [[gnu::target("avx2")]] static __m256i is(__m256i x, char c) {
    return _mm256_cmpeq_epi8(x, _mm256_set1_epi8(c));
  }
  [[gnu::target("avx2")]] static std::uint32_t bits(__m256i m) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(m));
  }

  // The characters that classes() looks for, held in registers through a
  // loop of many lines: made opaque, so that the compiler keeps them rather
  // than building each again on every line.
  struct Constants {
    __m256i below_0, above_9, dot, colon, blank, comma, tab, lf, cr, zero;
  };
  [[gnu::target("avx2")]] static Constants constants() {
    Constants k{_mm256_set1_epi8('0' - 1), _mm256_set1_epi8('9' + 1), _mm256_set1_epi8('.'),
                _mm256_set1_epi8(':'),     _mm256_set1_epi8(' '),     _mm256_set1_epi8(','),
                _mm256_set1_epi8('\t'),    _mm256_set1_epi8('\n'),    _mm256_set1_epi8('\r'),
                _mm256_set1_epi8('0')};
    return k;
  }

  [[gnu::target("avx2")]] static SampleColumnClasses classes(const char* p, const Constants& k) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    SampleColumnClasses c;
    c.digit =
        bits(_mm256_and_si256(_mm256_cmpgt_epi8(v, k.below_0), _mm256_cmpgt_epi8(k.above_9, v)));
    c.dot = bits(_mm256_cmpeq_epi8(v, k.dot));
    c.colon = bits(_mm256_cmpeq_epi8(v, k.colon));
    c.stop = bits(_mm256_or_si256(
        _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(v, k.blank), _mm256_cmpeq_epi8(v, k.comma)),
            _mm256_cmpeq_epi8(v, k.tab)),
        _mm256_or_si256(_mm256_cmpeq_epi8(v, k.lf), _mm256_cmpeq_epi8(v, k.cr))));
    return c;
  }

  // seconds_of_checked_time with the vector instructions: the digit pairs
  // weighed and summed in one step, the limits tested in another.
  [[gnu::target("avx2")]] static std::int32_t seconds_of_checked_time(const char* p,
                                                                      const Constants& k) {
    const __m128i digits = _mm_sub_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                        _mm256_castsi256_si128(k.zero));
    // Tens and units of the hours, the minutes' tens, their units and the
    // seconds, as four 16-bit numbers; the stops weigh nothing.
    const __m128i fields =
        _mm_maddubs_epi16(digits, _mm_setr_epi8(10, 1, 0, 10, 1, 0, 10, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    if (_mm_movemask_epi8(_mm_cmpgt_epi16(fields, _mm_setr_epi16(23, 50, 9, 59, 0, 0, 0, 0))) != 0)
      return -1;
    const __m128i weighed = _mm_madd_epi16(fields, _mm_setr_epi16(3600, 60, 60, 1, 0, 0, 0, 0));
    return _mm_cvtsi128_si32(_mm_add_epi32(weighed, _mm_srli_epi64(weighed, 32)));
  }

  // mantissa_value with the vector instructions: the digits gathered by one
  // shuffle, then summed pairwise in three steps.
  [[gnu::target("avx2")]] static std::uint32_t mantissa_value(const char* p, int width, int point,
                                                              const Constants& k) {
    const __m128i digits = _mm_shuffle_epi8(
        _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                     _mm256_castsi256_si128(k.zero)),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(MANTISSA_SHUFFLES[width][point].data())));
    const __m128i pairs = _mm_maddubs_epi16(
        digits, _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    const __m128i fours = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 0, 0, 0, 0));
    const __m128i eight =
        _mm_madd_epi16(_mm_packus_epi32(fours, fours), _mm_setr_epi16(10000, 1, 0, 0, 0, 0, 0, 0));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(eight));
  }

  static void shape(const char* p, char* out) { BaselineColumns::shape(p, out); }
  [[gnu::target("avx2")]] static std::uint32_t same_shape(const char* p, const char* shape,
                                                          const Constants& k) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i digit =
        _mm256_and_si256(_mm256_cmpgt_epi8(v, k.below_0), _mm256_cmpgt_epi8(k.above_9, v));
    const __m256i shaped = _mm256_blendv_epi8(v, k.zero, digit);
    return bits(
        _mm256_cmpeq_epi8(shaped, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shape))));
  }
  [[gnu::target("avx2")]] static std::uint32_t feeds32(const char* p, const Constants& k) {
    return bits(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), k.lf));
  }

  [[gnu::target("avx2")]] static std::uint32_t equal_columns32(const char* a, const char* b) {
    return bits(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a)),
                                  _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b))));
  }

  [[gnu::target("avx2")]] static std::uint64_t equal_columns(const char* a, const char* b) {
    return equal_columns32(a, b) | std::uint64_t{equal_columns32(a + 32, b + 32)} << 32;
  }
};

// Whether this processor has the instructions of WIDE_COLUMNS_CODE.
inline bool wide_columns_usable() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}
#endif

}  // namespace teklind

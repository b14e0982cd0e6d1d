#include "text/linsplit.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/decimal.h"
#include "text/quicknum.h"
#include "text/runend.h"

namespace teklind {

namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The splitter works on the 300 columns as five blocks of 64, finding the
// item columns of a block at once as the bits of a mask (bit i = column
// 64 * block + i + 1, counted from 1). Every line of a multi-gigabyte site
// sample file is split twice, and short lines are mostly blank padding.
static_assert(LINE_LENGTH == 300, "the block layout below assumes 300 columns");
constexpr int BLOCKS = 5;
constexpr int LAST_BLOCK_COLUMNS = 300 - 4 * 64;  // 44

// Bits strictly above bit k (0..63) of a block.
constexpr std::uint64_t bits_above(int k) { return ~((std::uint64_t{2} << k) - 1); }

#if defined(__SSE2__)

constexpr std::uint64_t LAST_BLOCK_BITS = (std::uint64_t{1} << LAST_BLOCK_COLUMNS) - 1;

// Mask of the 16 columns from p on: the bits of item columns (not a blank,
// comma or tab).
inline std::uint64_t item_bits16(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i separators = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8(','))),
      _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
  return ~static_cast<std::uint64_t>(_mm_movemask_epi8(separators)) & 0xFFFF;
}

// The columns among the 16 from p on that are blanks.
inline __m128i blanks16(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
}

std::uint64_t item_columns(const char* text, int block) {
  const char* const p = text + 64 * block;
  if (block < BLOCKS - 1) {
    return item_bits16(p) | item_bits16(p + 16) << 16 | item_bits16(p + 32) << 32 |
           item_bits16(p + 48) << 48;
  }
  // 44 columns: the third load overlaps the second by four columns.
  return (item_bits16(p) | item_bits16(p + 16) << 16 | item_bits16(p + 28) << 28) & LAST_BLOCK_BITS;
}

bool blank_block(const char* text, int block) {
  const char* const p = text + 64 * block;
  const __m128i last = blanks16(block < BLOCKS - 1 ? p + 48 : p + 28);
  const __m128i all = _mm_and_si128(_mm_and_si128(blanks16(p), blanks16(p + 16)),
                                    _mm_and_si128(blanks16(block < BLOCKS - 1 ? p + 32 : p), last));
  return _mm_movemask_epi8(all) == 0xFFFF;
}

#else

constexpr bool is_separator(char c) { return c == ' ' || c == ',' || c == '\t'; }

std::uint64_t item_columns(const char* text, int block) {
  const int columns = block < BLOCKS - 1 ? 64 : LAST_BLOCK_COLUMNS;
  std::uint64_t bits = 0;
  for (int i = 0; i < columns; ++i) {
    if (!is_separator(text[64 * block + i])) bits |= std::uint64_t{1} << i;
  }
  return bits;
}

bool blank_block(const char* text, int block) {
  const int columns = block < BLOCKS - 1 ? 64 : LAST_BLOCK_COLUMNS;
  for (int i = 0; i < columns; ++i) {
    if (text[64 * block + i] != ' ') return false;
  }
  return true;
}

#endif

bool blank_line(const char* text, int blocks) {
  for (int block = 0; block < blocks; ++block) {
    if (!blank_block(text, block)) return false;
  }
  return true;
}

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

std::int32_t split_line(std::int32_t n, std::int32_t& found, std::size_t filled) {
  found = 0;
  if (n > MAXITEM || n < 0) REPORT_CALL_ERROR("LINESPLIT");
  const char* const text = line_buffer.data();
  // Blocks wholly past the filled columns are blank and are not looked at.
  const int blocks = filled >= LINE_LENGTH ? BLOCKS : static_cast<int>(filled / 64) + 1;
  if (n == 0) return blank_line(text, blocks) ? -1 : 0;

  // Items are counted in a local, not through `found`, which the compiler
  // would otherwise have to store after every write to the item tables.
  std::int32_t k = 0;

  // A line within the first block, as nearly every sample line is: its item
  // starts and ends are the edges of one mask. Column 64 is known blank.
  if (filled < 64) {
    const std::uint64_t items = item_columns(text, 0);
    std::uint64_t starts = items & ~(items << 1);
    std::uint64_t ends = items & ~(items >> 1);
    while (starts != 0 && k < n) {
      ++k;
      item_start[k] = std::countr_zero(starts) + 1;
      item_end[k] = std::countr_zero(ends) + 1;
      starts &= starts - 1;
      ends &= ends - 1;
    }
    found = k;
    if (k == n) return 0;
    return (k == 0 && blank_line(text, blocks)) ? -1 : 1;
  }

  int block = 0;
  // Item columns of the current block not yet taken by an item.
  std::uint64_t items = item_columns(text, 0);
  for (;;) {
    // The next item begins at the next item column; blank blocks (the
    // padding of a short line) are passed over whole.
    while (items == 0) {
      if (++block >= blocks) {
        // No further item. A line without any item is blank unless it
        // holds tabs or commas.
        found = k;
        return (k == 0 && blank_line(text, blocks)) ? -1 : 1;
      }
      items = blank_block(text, block) ? 0 : item_columns(text, block);
    }
    const int first = std::countr_zero(items);
    ++k;
    item_start[k] = 64 * block + first + 1;

    // It ends before the next separator. Columns past the end of the line
    // count as separators in the last block's mask, so one is always found.
    std::uint64_t separators = ~items & bits_above(first);
    while (separators == 0) {
      ++block;
      items = item_columns(text, block);
      separators = ~items;
    }
    const int after = std::countr_zero(separators);
    item_end[k] = 64 * block + after;
    if (k == n) {
      found = k;
      return 0;
    }
    items &= bits_above(after);
  }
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

  if (read_short_number(p, end, value)) return 0;

  // The number is checked here against the program's own syntax, then
  // converted with correct rounding: short numbers exactly below, the rest
  // by read_decimal from plain digits and an exponent, composed here. Room:
  // sign, 30 digits, 'e', sign, 6 exponent digits.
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

  // Mantissa: digits with at most one decimal point. Its integer value is
  // also kept while it fits 64 bits, for the exact short cut below.
  int after_point = 0;
  bool point = false;
  bool any_digit = false;
  std::uint64_t mantissa = 0;
  for (; p != end; ++p) {
    const char c = *p;
    if (is_digit(c)) {
      if (++sign_and_digits > MAX_FIELD_DIGITS) return 1;
      if (nd - first_digit < 19) mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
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

  // Most flows have a few digits and a small scale. When the integer and
  // the power of ten are both exact doubles, one multiplication or division
  // rounds correctly, giving what from_chars gives, without its cost.
#if FLT_EVAL_METHOD == 0
  if (nd - first_digit <= 19 && mantissa <= (std::uint64_t{1} << 53) && scale >= -22 &&
      scale <= 22) {
    const double m = static_cast<double>(mantissa);
    const double result =
        scale >= 0 ? m * EXACT_POWERS_OF_TEN[scale] : m / EXACT_POWERS_OF_TEN[-scale];
    value = negative ? -result : result;
    return 0;
  }
#endif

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

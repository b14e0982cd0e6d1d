// The AVX2 kernel: column masks from thirty-two columns at a time.
#include <immintrin.h>

#include "scan/group_reader.h"
#include "scan/runs.h"
#include "scan/sixteen_columns.h"

namespace teklind::scan {
namespace {

// The item separators found by one table look-up a column: each
// separator stands in the table at the place of its low four bits, and a
// column is a separator when the look-up gives it back.
consteval Table<char, 16> separator_table() {
  Table<char, 16> table{};
  // A high bit: no byte the look-up gives back itself for.
  for (char& entry : table.at) entry = static_cast<char>(0x80);
  for (const char c : ITEM_SEPARATORS.at) table.at[static_cast<unsigned char>(c) & 15] = c;
  return table;
}
constexpr Table<char, 16> SEPARATOR_TABLE = separator_table();
consteval bool table_holds_every_separator() {
  for (const char c : ITEM_SEPARATORS.at) {
    if (c < 0 || SEPARATOR_TABLE.at[static_cast<unsigned char>(c) & 15] != c) return false;
  }
  return true;
}
static_assert(table_holds_every_separator(),
              "every separator needs low four bits of its own, and no high bit");

struct AVX2Ops {
  static std::uint64_t bits(__m256i m) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(m));
  }
  // The look-up table in both lanes, and the bytes the other masks
  // compare with, made once for a whole reading.
  const __m256i table = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(SEPARATOR_TABLE.at)));
  const __m256i line_feeds = _mm256_set1_epi8('\n');
  const __m256i zeros = _mm256_set1_epi8('0');
  const __m256i nines = _mm256_set1_epi8(9);
  // Tens and units of each pair of places; the highest each pair may hold
  // (the mantissa's any two digits, the time's each field's highest, none
  // after); and what the pairs of pairs are summed with (hundreds and units
  // of the mantissa's, hours in minutes and minutes of the time's, seconds).
  const __m128i pair_weights = _mm_set1_epi16(0x010A);
  const __m128i pair_highest =
      _mm_setr_epi16(99, 99, 99, 99, TIME_FIELDS.at[0].highest, TIME_FIELDS.at[1].highest,
                     TIME_FIELDS.at[2].highest, 0);
  const __m128i sum_weights =
      _mm_setr_epi16(100, 1, 100, 1, static_cast<short>(FIRST_IN_SECOND), 1, 1, 0);

  // A byte with its high bit set looks up zero, which is no separator.
  std::uint64_t separators32(const char* p) const {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return bits(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, v), v));
  }
  std::uint64_t separators(const char* p) const {
    return separators32(p) | (separators32(p + 32) << 32);
  }
  std::uint64_t head_separators(const char* p) const { return separators32(p); }
  std::uint64_t feeds(const char* p) const {
    std::uint64_t mask = 0;
    for (int block = 0; block < 2; ++block) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * block));
      mask |= bits(_mm256_cmpeq_epi8(v, line_feeds)) << (32 * block);
    }
    return mask;
  }
  bool same_shape(const char* p, const char* shape, std::uint32_t columns) const {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    // Digits: at most nine above '0', unsigned.
    const __m256i above = _mm256_sub_epi8(v, zeros);
    const __m256i digit = _mm256_cmpeq_epi8(_mm256_min_epu8(above, nines), above);
    const __m256i written = _mm256_blendv_epi8(v, zeros, digit);
    const __m256i kept = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shape));
    return (columns & ~static_cast<std::uint32_t>(bits(_mm256_cmpeq_epi8(written, kept)))) == 0;
  }
  bool same_text(const char* p, const WrittenText& text) const {
    return same_text_sixteen(p, text);
  }
  // The digits of the mantissa and the time gathered into one register, the
  // mantissa's right-aligned in eight places and the time's fields after
  // them; pairs of digits summed, then pairs of pairs: the mantissa's two
  // halves and the time's minutes of day and seconds.
  bool shape_digits(const char* time, const LineShape& shape, std::int32_t& seconds,
                    std::uint64_t& whole) const {
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i value_text = _mm_sub_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(time + shape.value_offset)), zero);
    const __m128i time_text =
        _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(time)), zero);
    const __m128i digits = _mm_or_si128(
        _mm_shuffle_epi8(value_text,
                         _mm_load_si128(reinterpret_cast<const __m128i*>(shape.value_digits))),
        _mm_shuffle_epi8(time_text,
                         _mm_load_si128(reinterpret_cast<const __m128i*>(shape.time_digits))));
    const __m128i pairs = _mm_maddubs_epi16(digits, pair_weights);
    if (_mm_movemask_epi8(_mm_cmpgt_epi16(pairs, pair_highest)) != 0) return false;
    const __m128i sums = _mm_madd_epi16(pairs, sum_weights);
    const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums));
    const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    whole = (low & 0xFFFFFFFF) * 10000 + (low >> 32);
    seconds = static_cast<std::int32_t>((high & 0xFFFFFFFF) * SECOND_IN_THIRD + (high >> 32));
    return true;
  }
  bool same_start(const char* p, const char* q, std::uint32_t columns) const {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    return (columns & ~static_cast<std::uint32_t>(bits(_mm256_cmpeq_epi8(a, b)))) == 0;
  }
};

}  // namespace

Reading read_lines_avx2(const char* p, const char* end, Group& group, KernelMemory& memory) {
  return read_group_lines<AVX2Ops>(p, end, group, memory);
}

}  // namespace teklind::scan

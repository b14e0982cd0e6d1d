// The SSE2 kernel: column masks from sixteen columns at a time.
#include <emmintrin.h>

#include "scan/group_reader.h"
#include "scan/runs.h"
#include "scan/sixteen_columns.h"

namespace teklind::scan {
namespace {

// Column tests for read_group_lines from 16-byte SSE2 registers: each 64- or 32-column mask is
// built from blocks of sixteen, block k shifted into bits 16k to 16k+15.
struct SSE2Ops {
  // Byte k of the compare result becomes bit k; the cast keeps only those sixteen bits, so
  // shifting into the 64-bit mask sets no others.
  static std::uint64_t bits(__m128i m) { return static_cast<std::uint16_t>(_mm_movemask_epi8(m)); }
  std::uint64_t separators(const char* p, int blocks = 4) const {
    std::uint64_t mask = 0;
    for (int block = 0; block < blocks; ++block) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * block));
      __m128i found = _mm_setzero_si128();
      // One compare for each separator, ORed together: a column is marked when it equals any of
      // them.
      for (const char c : ITEM_SEPARATORS.at) {
        found = _mm_or_si128(found, _mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
      }
      mask |= bits(found) << (16 * block);
    }
    return mask;
  }
  // Two blocks, so only the first 32 columns are looked at, which is all pass_over tests.
  std::uint64_t head_separators(const char* p) const { return separators(p, 2); }
  std::uint64_t feeds(const char* p) const {
    std::uint64_t mask = 0;
    for (int block = 0; block < 4; ++block) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * block));
      mask |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))) << (16 * block);
    }
    return mask;
  }
  bool same_shape(const char* p, const char* shape, std::uint32_t columns) const {
    const __m128i zeros = _mm_set1_epi8('0');
    std::uint64_t equal = 0;
    for (int block = 0; block < 2; ++block) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * block));
      // Digits: at most nine above '0', unsigned.
      const __m128i above = _mm_sub_epi8(v, zeros);
      // Bytes below '0' wrap to large values after the subtraction, so min with 9 equals the byte
      // only for '0' to '9'; '/' gives 255, min 9, so it is no digit.
      const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(above, _mm_set1_epi8(9)), above);
      const __m128i written = _mm_or_si128(_mm_andnot_si128(digit, v), _mm_and_si128(digit, zeros));
      const __m128i kept = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shape + 16 * block));
      equal |= bits(_mm_cmpeq_epi8(written, kept)) << (16 * block);
    }
    // Columns outside `columns` are ignored; any marked column that differs fails the test.
    return (columns & ~equal) == 0;
  }
  bool same_text(const char* p, const WrittenText& text) const {
    return same_text_sixteen(p, text);
  }
  bool shape_digits(const char* time, const LineShape& shape, std::int32_t& seconds,
                    std::uint64_t& whole) const {
    return words_shape_digits(time, shape, seconds, whole);
  }
  // Both lines are read for 32 columns each; only the marked ones must agree.
  bool same_start(const char* p, const char* q, std::uint32_t columns) const {
    std::uint64_t equal = 0;
    for (int block = 0; block < 2; ++block) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * block));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 16 * block));
      equal |= bits(_mm_cmpeq_epi8(a, b)) << (16 * block);
    }
    return (columns & ~equal) == 0;
  }
};

}  // namespace

Reading read_lines_sse2(const char* p, const char* end, Group& group, KernelMemory& memory) {
  return read_group_lines<SSE2Ops>(p, end, group, memory);
}

}  // namespace teklind::scan

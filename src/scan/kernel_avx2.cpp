// The AVX2 kernel: column masks from thirty-two columns at a time.
#include <immintrin.h>

#include "scan/readlines.h"

namespace teklind::scan {
namespace {

struct AVX2Columns {
  static std::uint64_t bits(__m256i m) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(m));
  }
  static std::uint64_t separators(const char* p) {
    std::uint64_t mask = 0;
    for (int block = 0; block < 2; ++block) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * block));
      __m256i found = _mm256_setzero_si256();
      for (const char c : syntax::ITEM_SEPARATORS) {
        found = _mm256_or_si256(found, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c)));
      }
      mask |= bits(found) << (32 * block);
    }
    return mask;
  }
  static std::uint64_t feeds(const char* p) {
    std::uint64_t mask = 0;
    for (int block = 0; block < 2; ++block) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * block));
      mask |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'))) << (32 * block);
    }
    return mask;
  }
};

}  // namespace

Reading read_lines_avx2(const char* p, const char* end, Group& group, DateMemo& dates) {
  return read_group_lines<AVX2Columns>(p, end, group, dates);
}

}  // namespace teklind::scan

// What the x86 kernels compare sixteen columns at a time, written once for
// both. Each kernel file includes it after group_reader.h and compiles it with
// its own instruction-set flags; as in the shared headers, everything here has
// internal linkage.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "scan/group_reader.h"

namespace teklind::scan {
namespace {

// A text's two words stand in memory one after the other, in the order of
// its characters on this little-endian processor: they load as one.
static_assert(std::endian::native == std::endian::little &&
              offsetof(WrittenText, high) == offsetof(WrittenText, low) + 8);

// Whether the characters at p are `text`.
inline bool same_text_sixteen(const char* p, const WrittenText& text) {
  const __m128i equal =
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(&text.low)));
  return (text.columns & ~static_cast<std::uint32_t>(_mm_movemask_epi8(equal))) == 0;
}

}  // namespace
}  // namespace teklind::scan

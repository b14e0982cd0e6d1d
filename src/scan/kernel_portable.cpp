// The portable kernel: column masks from eight columns at a time in one
// 64-bit word, on any processor and either byte order.
#include "scan/group_reader.h"
#include "scan/runs.h"

namespace teklind::scan {
namespace {

// The high bits of the eight bytes gathered into bits 0 to 7, byte k to
// bit k: the multiplier places the bit of byte k at bit 56 + k, and no two
// of the partial products meet there.
inline std::uint64_t gather(std::uint64_t high_bits) {
  return ((high_bits >> 7) * 0x0102040810204080) >> 56;
}

// The bytes of the columns marked in the low eight bits of `columns`, as a
// mask of a word from eight_at: bit k to every bit of byte k.
consteval Table<std::uint64_t, 256> column_bytes() {
  Table<std::uint64_t, 256> table{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int k = 0; k < 8; ++k) {
      if (((bits >> k) & 1) != 0) table.at[bits] |= std::uint64_t{0xFF} << (8 * k);
    }
  }
  return table;
}
constexpr Table<std::uint64_t, 256> COLUMN_BYTES = column_bytes();

// The columns up to the last one `columns` marks: none where it marks none
// (the count of leading zeros of 0 is left undefined).
inline int marked_width(std::uint32_t columns) {
  return columns == 0 ? 0 : 32 - __builtin_clz(columns);
}

struct PortableOps {
  // The bytes of the eight characters at p equal to one of `set`, as bits.
  template <std::size_t N>
  static std::uint64_t eight(const char* p, const Table<char, N>& set) {
    const std::uint64_t chunk = eight_at(p);
    std::uint64_t found = 0;
    for (const char c : set.at) found |= zero_bytes(chunk ^ (ONES * static_cast<unsigned char>(c)));
    return gather(found);
  }
  std::uint64_t separators(const char* p, int blocks = 8) const {
    std::uint64_t mask = 0;
    for (int block = 0; block < blocks; ++block) {
      mask |= eight(p + 8 * block, ITEM_SEPARATORS) << (8 * block);
    }
    return mask;
  }
  std::uint64_t head_separators(const char* p) const { return separators(p, 4); }
  std::uint64_t feeds(const char* p) const {
    constexpr Table<char, 1> FEED = {{'\n'}};
    std::uint64_t mask = 0;
    for (int block = 0; block < 8; ++block) mask |= eight(p + 8 * block, FEED) << (8 * block);
    return mask;
  }
  // `columns` marks the first few columns: eight compared at once, each
  // digit written as a zero first.
  bool same_shape(const char* p, const char* shape, std::uint32_t columns) const {
    const int width = marked_width(columns);
    for (int k = 0; k < width; k += 8) {
      const std::uint64_t chunk = eight_at(p + k);
      // A digit next above a byte that is no digit may be taken for none,
      // and then kept as written: the line is then only taken for one of
      // another shape.
      const std::uint64_t others = (not_digits(digit_values(chunk)) >> 7) * 0xFF;
      const std::uint64_t written = (chunk & others) | (ONES * '0' & ~others);
      if (((written ^ eight_at(shape + k)) & first_bytes(width - k)) != 0) return false;
    }
    return true;
  }
  bool same_text(const char* p, const WrittenText& text) const { return text.is_at(p); }
  bool shape_digits(const char* time, const LineShape& shape, std::int32_t& seconds,
                    std::uint64_t& whole) const {
    return words_shape_digits(time, shape, seconds, whole);
  }
  // Eight columns compared at once, up to the last marked.
  bool same_start(const char* p, const char* q, std::uint32_t columns) const {
    const int width = marked_width(columns);
    for (int k = 0; k < width; k += 8) {
      if (((eight_at(p + k) ^ eight_at(q + k)) & COLUMN_BYTES.at[(columns >> k) & 0xFF]) != 0) {
        return false;
      }
    }
    return true;
  }
};

}  // namespace

Reading read_lines_portable(const char* p, const char* end, Group& group, KernelMemory& memory) {
  return read_group_lines<PortableOps>(p, end, group, memory);
}

}  // namespace teklind::scan

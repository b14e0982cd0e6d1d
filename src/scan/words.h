// Eight characters of a line as one 64-bit word, and one bit a column:
// the byte and column helpers every part of the scan kernels builds on, and
// the syntax tables as plain arrays.
//
// Each kernel file is compiled with its own instruction-set flags. So that
// no function compiled for one instruction set is ever linked in place of
// another's, everything here and in every header the kernels include has
// internal linkage (an unnamed namespace) and takes from elsewhere only
// compiler builtins and constants.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scan/kernel.h"
#include "text/syntax.h"

namespace teklind::scan {
namespace {

inline int first_of(std::uint64_t mask) { return __builtin_ctzll(mask); }
inline std::uint64_t drop_first(std::uint64_t mask) { return mask & (mask - 1); }
inline int count_of(std::uint64_t mask) { return __builtin_popcountll(mask); }
// The columns before column n (0 to 64).
inline std::uint64_t columns_before(std::ptrdiff_t n) {
  return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// The syntax tables as plain arrays, copied while compiling: a kernel calls
// no member of std::array, not even in a build without optimisation, where
// such a member would be emitted as a weak function compiled for this
// file's instruction set, which the linker could pick for every other file.
template <class T, std::size_t N>
struct Table {
  T at[N];
};
template <class T, std::size_t N>
consteval Table<T, N> table_of(const std::array<T, N>& source) {
  Table<T, N> table{};
  for (std::size_t i = 0; i < N; ++i) table.at[i] = source[i];
  return table;
}
constexpr auto ITEM_SEPARATORS = table_of(syntax::ITEM_SEPARATORS);
constexpr auto TIME_SEPARATORS = table_of(syntax::TIME_SEPARATORS);
constexpr auto TIME_FIELDS = table_of(syntax::TIME_FIELDS);
constexpr int TIME_FIELD_COUNT = static_cast<int>(syntax::TIME_FIELDS.size());
constexpr auto EXPONENT_LETTERS = table_of(syntax::EXPONENT_LETTERS);
constexpr auto POWERS_OF_TEN = table_of(syntax::EXACT_POWERS_OF_TEN);

template <std::size_t N>
constexpr bool one_of(char c, const Table<char, N>& set) {
  for (const char s : set.at) {
    if (c == s) return true;
  }
  return false;
}
// Whether each byte is one of a set, looked up in one step.
template <std::size_t N>
consteval Table<bool, 256> byte_set(const Table<char, N>& set) {
  Table<bool, 256> bytes{};
  for (int b = 0; b < 256; ++b) bytes.at[b] = one_of(static_cast<char>(b), set);
  return bytes;
}
constexpr auto IS_TIME_SEPARATOR = byte_set(TIME_SEPARATORS);

// Eight characters from p as one number, the first in the lowest byte,
// whatever the machine's byte order.
inline std::uint64_t eight_at(const char* p) {
  std::uint64_t chunk = 0;
  std::memcpy(&chunk, p, 8);
  if constexpr (std::endian::native == std::endian::big) chunk = __builtin_bswap64(chunk);
  return chunk;
}

// Puts a word from eight_at back as the eight characters at p.
inline void put_eight(char* p, std::uint64_t chunk) {
  if constexpr (std::endian::native == std::endian::big) chunk = __builtin_bswap64(chunk);
  std::memcpy(p, &chunk, 8);
}

// The bytes of the first n (0 to 8) characters of a word from eight_at.
constexpr std::uint64_t first_bytes(int n) {
  return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
}

// Whether the n characters at p are all blanks, with 7 more readable.
inline bool all_blanks(const char* p, int n) {
  constexpr std::uint64_t BLANKS = 0x2020202020202020;
  std::uint64_t differ = 0;
  for (; n >= 8; n -= 8, p += 8) differ |= eight_at(p) ^ BLANKS;
  if (n > 0) differ |= (eight_at(p) ^ BLANKS) & first_bytes(n);
  return differ == 0;
}

// The multipliers of the hash tables of the scan (layouts by item mask,
// sites by identifier), where any mixing will do: 2 to the 64th over the
// golden ratio, which spreads a word's bits over the top ones (Fibonacci
// hashing); and a well-known 64-bit finaliser's first multiplier, which
// mixes two words spread so into top bits that depend on every byte.
constexpr std::uint64_t GOLDEN_MULTIPLIER = 0x9E3779B97F4A7C15;
constexpr std::uint64_t FINAL_MULTIPLIER = 0xFF51AFD7ED558CCD;

// The bytes that count of a text of n characters (0 to 16), as two words
// from eight_at: one look-up, where a group starts on every line.
struct TextMasks {
  std::uint64_t low, high;
};
consteval Table<TextMasks, 17> text_masks() {
  Table<TextMasks, 17> table{};
  for (int n = 0; n <= 16; ++n) table.at[n] = {first_bytes(n), n > 8 ? first_bytes(n - 8) : 0};
  return table;
}
constexpr Table<TextMasks, 17> TEXT_MASKS = text_masks();

// A text of at most 16 characters (an identifier as written, a date),
// ready to be compared with the characters at a place in the read buffer.
struct WrittenText {
  std::uint64_t low = 0, high = 0;            // its characters, zero after them
  std::uint64_t low_mask = 0, high_mask = 0;  // the bytes that count
  std::uint32_t columns = 0;                  // the same, one bit a character
  std::int32_t length = 0;

  WrittenText() = default;
  // The n characters at p, with 16 readable.
  WrittenText(const char* p, std::int32_t n)
      : low(eight_at(p) & TEXT_MASKS.at[n].low),
        high(eight_at(p + 8) & TEXT_MASKS.at[n].high),
        low_mask(TEXT_MASKS.at[n].low),
        high_mask(TEXT_MASKS.at[n].high),
        columns((std::uint32_t{1} << n) - 1),
        length(n) {}
  // Puts the text at `text`, zero bytes after it.
  void put(char (&text)[16]) const {
    put_eight(text, low);
    put_eight(text + 8, high);
  }
  bool operator==(const WrittenText&) const = default;
  // Whether the `length` characters at p are the text; 16 from p readable.
  bool is_at(const char* p) const {
    return (((eight_at(p) ^ low) & low_mask) | ((eight_at(p + 8) ^ high) & high_mask)) == 0;
  }
};

constexpr std::uint64_t ONES = 0x0101010101010101;
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080;

// Eight characters from eight_at with each digit's byte holding its value,
// below ten; any other byte then holds ten or more.
inline std::uint64_t digit_values(std::uint64_t chunk) { return chunk ^ (ONES * '0'); }
// The high bit of each byte of `values` (from digit_values) that is not a
// digit. A carry may set the bit of a byte above one that is not a digit,
// never of a byte below: the lowest byte marked is never a digit, and
// digits alone mark none.
inline std::uint64_t not_digits(std::uint64_t values) {
  constexpr std::uint64_t TO_HIGH_BIT = ONES * (0x80 - 10);
  return ((values + TO_HIGH_BIT) | values) & HIGH_BITS;
}

// The high bit of each byte of `chunk` that is zero, exactly (no false bits
// from borrows, as the shorter well-known test has).
inline std::uint64_t zero_bytes(std::uint64_t chunk) {
  constexpr std::uint64_t LOW_SEVEN = 0x7F7F7F7F7F7F7F7F;
  return ~(((chunk & LOW_SEVEN) + LOW_SEVEN) | chunk | LOW_SEVEN);
}

// The value of the first n (1 to 8) digit values of `values`, one a byte:
// moved to the top so that the bytes below them stand for leading zeros,
// then summed pairwise in one multiplication per step (tens and units, then
// hundreds, then ten-thousands).
inline std::uint64_t digits_value(std::uint64_t values, int n) {
  std::uint64_t d = values << (8 * (8 - n));
  d = d * 10 + (d >> 8);
  d = (((d & 0x000000FF000000FF) * (100 + (std::uint64_t{1000000} << 32))) +
       (((d >> 16) & 0x000000FF000000FF) * (1 + (std::uint64_t{10000} << 32)))) >>
      32;
  return d;
}

}  // namespace
}  // namespace teklind::scan

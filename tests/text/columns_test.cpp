// The column masks of the read buffer against a character-by-character
// reading, on random bytes weighted towards the characters of sample lines:
// the masks built with only the instructions every processor has, and,
// where this processor has them, those built with the wider ones.
#include "text/columns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace teklind {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_separator(char c) { return c == ' ' || c == ',' || c == '\t'; }

// 128 bytes: mostly the characters of sample lines, some of any value.
std::string random_bytes(std::mt19937_64& random) {
  const std::string common = "0123456789 ,\t\n\r.:eE+-xGAUGE/";
  std::string bytes(128, ' ');
  for (char& c : bytes) {
    c = random() % 8 == 0 ? static_cast<char>(random() % 256) : common[random() % common.size()];
  }
  return bytes;
}

// What every set of column masks must give for the bytes at p.
template <class Columns>
std::string mismatch(const char* p) {
  const typename Columns::Constants k = Columns::constants();
  std::uint64_t items = 0;
  std::uint64_t feeds = 0;
  Columns::window(p, items, feeds);
  const SampleColumnClasses c = Columns::classes(p, k);
  char shape[32];
  BaselineColumns::shape(p, shape);
  const std::uint32_t same = Columns::same_shape(p, shape, k);
  const std::uint64_t equal = Columns::equal_columns(p, p + 1);
  for (int i = 0; i < 64; ++i) {
    const char ch = p[i];
    const auto bit = [i](std::uint64_t mask) { return ((mask >> i) & 1) != 0; };
    const std::string at = " at column " + std::to_string(i);
    if (bit(items) == is_separator(ch)) return "items" + at;
    if (bit(feeds) != (ch == '\n')) return "feeds" + at;
    if (bit(Columns::items(p)) != bit(items) || bit(Columns::feeds(p)) != bit(feeds)) {
      return "items or feeds alone" + at;
    }
    if (bit(equal) != (p[i] == p[i + 1])) return "equal columns" + at;
    if (i >= 32) continue;
    if (bit(Columns::items32(p)) != bit(items)) return "items32" + at;
    if (bit(Columns::feeds32(p, k)) != bit(feeds)) return "feeds32" + at;
    if (bit(Columns::equal_columns32(p, p + 1)) != bit(equal)) return "equal columns 32" + at;
    if (bit(c.digit) != is_digit(ch)) return "digit" + at;
    if (bit(c.dot) != (ch == '.')) return "dot" + at;
    if (bit(c.colon) != (ch == ':')) return "colon" + at;
    if (bit(c.stop) != (is_separator(ch) || ch == '\n' || ch == '\r')) return "stop" + at;
    if (!bit(same)) return "same shape as itself" + at;
  }
  return "";
}

// The time hh:mm:ss and a mantissa of digits with perhaps a full stop, as
// the steady reading hands them over: already checked for their digits.
template <class Columns>
std::string misread(std::mt19937_64& random) {
  const typename Columns::Constants k = Columns::constants();
  const int h = static_cast<int>(random() % 30);
  const int m = static_cast<int>(random() % 70);
  const int s = static_cast<int>(random() % 70);
  char time[17] = {};
  std::snprintf(time, sizeof time, "%02d%c%02d%c%02d        ", h, random() % 2 ? ':' : '.', m,
                random() % 2 ? ':' : '.', s);
  const std::int32_t expected = h > 23 || m > 59 || s > 59 ? -1 : h * 3600 + m * 60 + s;
  if (Columns::seconds_of_checked_time(time, k) != expected) return std::string("time ") + time;

  const int width = 1 + static_cast<int>(random() % 8);
  const int point = random() % 2 ? static_cast<int>(random() % static_cast<unsigned>(width)) : 8;
  char number[33] = {};
  std::uint32_t value = 0;
  for (int i = 0; i < 32; ++i) number[i] = static_cast<char>('0' + random() % 10);
  if (point < 8) number[point] = '.';
  if (width == 1 && point == 0) return "";  // a lone full stop is no mantissa
  for (int i = 0; i < width; ++i) {
    if (i != point) value = value * 10 + static_cast<std::uint32_t>(number[i] - '0');
  }
  if (Columns::mantissa_value(number, width, point, k) != value) {
    return "mantissa " + std::string(number, static_cast<std::size_t>(width));
  }
  return "";
}

TEST(ColumnMasks, AgreeWithTheCharacters) {
  std::mt19937_64 random(17);
  for (int trial = 0; trial < 20000; ++trial) {
    const std::string bytes = random_bytes(random);
    ASSERT_EQ(mismatch<BaselineColumns>(bytes.data()), "");
    ASSERT_EQ(misread<BaselineColumns>(random), "");
#if TEKLIND_WIDE_COLUMNS
    if (wide_columns_usable()) {
      ASSERT_EQ(mismatch<WideColumns>(bytes.data()), "");
      ASSERT_EQ(misread<WideColumns>(random), "");
    }
#endif
  }
}

TEST(ColumnMasks, ShapesTellDigitsFromOtherCharacters) {
  const std::string line = "00:15:00 5.1193E+00\r\n          ";
  char shape[32];
  BaselineColumns::shape(line.data(), shape);
  EXPECT_EQ(std::string(shape, 21), "00:00:00 0.0000E+00\r\n");
  const auto same = [&](const std::string& other) {
    return BaselineColumns::same_shape(other.data(), shape, BaselineColumns::Constants{}) &
           0x1FFFFF;
  };
  EXPECT_EQ(same("23:59:59 9.9999E-99\r\n          "), 0x1EFFFFu) << "only the sign differs";
  EXPECT_EQ(same("23:59:59 9.9999E+99\r\n          "), 0x1FFFFFu);
  EXPECT_EQ(same("23:59:59 9.99999+99\r\n          "), 0x1F7FFFu) << "a digit for the letter";
}

}  // namespace
}  // namespace teklind

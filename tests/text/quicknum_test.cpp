// The short-number readers: the one that classes sixteen characters at a
// time must accept exactly the texts the plain one accepts and read them to
// the same value, bit for bit; and the plain one must give the correctly
// rounded value wherever the C library reads the same text.
#include "text/quicknum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace teklind {
namespace {

// The text placed at the start of 64 bytes of `fill`, as in a read buffer
// where more of the line, or of the next one, follows the item.
struct Placed {
  char bytes[64];
  Placed(const std::string& text, char fill) {
    std::fill(std::begin(bytes), std::end(bytes), fill);
    text.copy(bytes, text.size());
  }
};

// "" when both readers agree on `text`; otherwise what differs.
std::string disagreement(const std::string& text, char fill) {
  const Placed placed(text, fill);
  const char* const p = placed.bytes;
  const int length = static_cast<int>(text.size());
  double plain = 0.0;
  double classed = 0.0;
  const bool plain_read = read_short_number(p, p + length, plain);
  const bool classed_read = read_short_number_in_place(p, length, classed);
  if (plain_read != classed_read) {
    return "'" + text + "': read " + std::to_string(plain_read) + " and " +
           std::to_string(classed_read);
  }
  if (plain_read && std::bit_cast<std::uint64_t>(plain) != std::bit_cast<std::uint64_t>(classed)) {
    return "'" + text + "': values differ";
  }
  if (plain_read && text.find_first_of("dD") == std::string::npos &&
      std::bit_cast<std::uint64_t>(plain) !=
          std::bit_cast<std::uint64_t>(std::strtod(text.c_str(), nullptr))) {
    return "'" + text + "': not the correctly rounded value";
  }
  return "";
}

TEST(ShortNumbers, BothReadersAgreeOnTheFormsOfFlows) {
  const char* const texts[] = {"7.5",
                               "7.670",
                               "5.392122",
                               "5.1193E+00",
                               "189.02317",
                               "12345678.",
                               ".5",
                               "5.",
                               "-0.0",
                               "+12",
                               "1e3",
                               "1E-3",
                               "1.5d+02",
                               "1.5D2",
                               "51193.D+01",
                               "5E-23",
                               ".5E+22",
                               "1e-22",
                               "1e22",
                               "1e23",
                               "1E+",
                               "1.5+3",
                               "1.2.3",
                               "+",
                               "-",
                               ".",
                               "5Ee3",
                               "5.1E+0x",
                               "1,5",
                               "999999999999999",
                               "1234567890123456",
                               "0.000000000000001",
                               "12345678.9",
                               "-5.1E+01",
                               "1E0001"};
  for (const char* text : texts) {
    EXPECT_EQ(disagreement(text, ' '), "");
    EXPECT_EQ(disagreement(text, '7'), "") << "digits after the item";
  }
}

TEST(ShortNumbers, BothReadersAgreeOnRandomTexts) {
  std::mt19937_64 random(20261217);
  const auto digits = [&random](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + random() % 10);
    return s;
  };
  const std::string odd = "0123456789.eEdD+-x ";
  for (int trial = 0; trial < 200000; ++trial) {
    std::string text;
    if (trial % 4 == 0) {
      // Any short run of the characters numbers are made of.
      const int n = 1 + static_cast<int>(random() % 12);
      for (int i = 0; i < n; ++i) text += odd[random() % (odd.size() - 1)];
    } else {
      const int sign = static_cast<int>(random() % 4);
      if (sign == 0) text += '-';
      if (sign == 1) text += '+';
      text += digits(static_cast<int>(random() % 10));
      if (random() % 3 != 0) text += '.' + digits(static_cast<int>(random() % 10));
      if (random() % 2 == 0) {
        text += "eEdD"[random() % 4];
        const int exponent_sign = static_cast<int>(random() % 3);
        if (exponent_sign == 0) text += '+';
        if (exponent_sign == 1) text += '-';
        text += digits(static_cast<int>(random() % 5));
      }
    }
    if (text.empty() || text.size() > 31) continue;
    ASSERT_EQ(disagreement(text, random() % 2 == 0 ? ' ' : '5'), "");
  }
}

TEST(ShortNumbers, EightDigitsAtOnce) {
  struct Row {
    const char* text;
    int count;
    int leading;          // leading_digit_count of the text's first eight bytes
    std::uint64_t value;  // of its first `count` characters
  };
  const Row rows[] = {
      {"12345678", 8, 8, 12345678}, {"00000001", 8, 8, 1}, {"9", 1, 1, 9},
      {"907:", 3, 3, 907},          {"0.5", 1, 1, 0},      {"1234567/", 7, 7, 1234567},
      {"42\xff", 2, 2, 42},         {":9", 0, 0, 0},       {"99999999", 8, 8, 99999999},
  };
  for (const Row& row : rows) {
    char bytes[9] = {};
    std::string(row.text).copy(bytes, 8);
    const std::uint64_t chunk = eight_characters(bytes);
    EXPECT_EQ(leading_digit_count(chunk), row.leading) << row.text;
    if (row.count > 0) {
      EXPECT_EQ(leading_digits_value(chunk, row.count), row.value) << row.text;
    }
  }
}

}  // namespace
}  // namespace teklind

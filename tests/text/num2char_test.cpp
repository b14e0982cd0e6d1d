/*
 * Checks that I2A writes a 32-bit integer left-aligned into a fixed-width text, padding it with
 * blanks and filling the columns it may use with '#' when the digits don't fit. It also checks
 * that line_number_text does the same for 64-bit line numbers, showing hashes for any value beyond
 * 32 bits.
 */
#include "text/num2char.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "text/fixedtext.h"

namespace teklind {
namespace {

TEST(I2A, Table) {
  struct Case {
    std::int32_t n;
    std::optional<int> width;
    const char* text;  // a 10-character text
  };
  // -1000000000 needs eleven columns, one more than ten, so it shows hashes. A width of 3 limits
  // 12345 to three columns of hashes and blanks the other seven. A width of 0 or less blanks all
  // ten.
  const Case cases[] = {
      {123, {}, "123       "},
      {-45, {}, "-45       "},
      {0, {}, "0         "},
      {2147483647, {}, "2147483647"},
      {-999999999, {}, "-999999999"},
      {-1000000000, {}, "##########"},
      {-2147483647 - 1, {}, "##########"},
      {12345, 3, "###       "},
      {123, 0, "          "},
      {123, -2, "          "},
  };
  for (const Case& c : cases) {
    // Starting from a text with no blanks shows that every column is written, padding included.
    FixedText<10> text("leftover!!");
    I2A(c.n, text, c.width);
    EXPECT_EQ(text.view(), c.text) << c.n;
  }
}

TEST(I2A, WideTextsUseAtMostThirtyColumns) {
  FixedText<40> text;
  I2A(-2147483647 - 1, text);
  EXPECT_EQ(text.trimmed(), "-2147483648");
  FixedText<15> fifteen;
  I2A(-2147483647 - 1, fifteen);
  EXPECT_EQ(fifteen.view(), "-2147483648    ");
}

TEST(LineNumberText, BeyondThirtyTwoBitsShowsHashes) {
  FixedText<10> text;
  line_number_text(2147483647, text);
  EXPECT_EQ(text.view(), "2147483647");
  // One past the 32-bit maximum shows hashes even though its ten digits would fit.
  line_number_text(2147483648LL, text);
  EXPECT_EQ(text.view(), "##########");
  FixedText<15> wide;
  line_number_text(5000000000LL, wide);
  EXPECT_EQ(wide.view(), "###############");
}

}  // namespace
}  // namespace teklind

#include "text/decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace teklind {
namespace {

constexpr double UNTOUCHED = 42.0;

struct DecimalCase {
  std::string_view text;
  std::errc ec;
  double value;  // UNTOUCHED when out of range
};

// Whichever library reads the digits, the results agree bit for bit:
// correctly rounded, ties to even, subnormals kept, and out of range only
// where no double but infinity or a zero of nonzero digits would do.
TEST(ReadDecimal, RoundsCorrectlyAndReportsRangeAsFromChars) {
  const DecimalCase cases[] = {
      {"0.1", std::errc{}, 0x1.999999999999ap-4},
      {"9007199254740993", std::errc{}, 9007199254740992.0},
      {"9007199254740995", std::errc{}, 9007199254740996.0},
      {"123456789012345678901234567890e-5", std::errc{}, 0x1.056e0f36a6444p+80},
      {"-2.5e3", std::errc{}, -2500.0},
      {"1.7976931348623157e308", std::errc{}, DBL_MAX},
      {"2.2250738585072011e-308", std::errc{}, 0x0.fffffffffffffp-1022},
      {"1e-310", std::errc{}, 0x0.012688b70e62bp-1022},
      {"2.4703282292062328e-324", std::errc{}, 0x0.0000000000001p-1022},
      {"0e999", std::errc{}, 0.0},
      {"000e-99999", std::errc{}, 0.0},
      {"1.7976931348623159e308", std::errc::result_out_of_range, UNTOUCHED},
      {"1e309", std::errc::result_out_of_range, UNTOUCHED},
      {"-1e309", std::errc::result_out_of_range, UNTOUCHED},
      {"2.4703282292062327e-324", std::errc::result_out_of_range, UNTOUCHED},
      {"-1e-400", std::errc::result_out_of_range, UNTOUCHED},
  };
  for (const DecimalCase& c : cases) {
    double value = UNTOUCHED;
    const auto result = read_decimal(c.text.data(), c.text.data() + c.text.size(), value);
    EXPECT_EQ(result.ec, c.ec) << c.text;
    EXPECT_EQ(result.ptr, c.text.data() + c.text.size()) << c.text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(c.value)) << c.text;
  }
}

TEST(ReadDecimal, StopsAtTheFirstCharacterNotOfTheNumber) {
  const std::string_view text = "12.5e1x";
  double value = 0.0;
  const auto result = read_decimal(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(result.ec, std::errc{});
  EXPECT_EQ(result.ptr, text.data() + 6);
  EXPECT_EQ(value, 125.0);
}

}  // namespace
}  // namespace teklind

/*
 * Checks TEXT_TO_INTEGER, which reads a whole text as a signed 32-bit integer, and CHAR2DAT, which
 * reads a date in the day/month order held in the shared date_order. Both return 0 when they read
 * and FAILS when they refuse. TEXT_TO_INTEGER leaves its output untouched when it refuses. The
 * DateText fixture resets the shared state before its test, and each of its cases then sets
 * date_order itself before calling CHAR2DAT.
 */
#include "timevol/char2dat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/shared_state.h"
#include "text/dateorder.h"

namespace teklind {
namespace {

// The status these tests expect from either reader on a refusal.
constexpr int FAILS = 1;

TEST(TextToInteger, Table) {
  struct Case {
    std::string text;
    std::int32_t status;
    std::int32_t value;  // when read
  };
  // Any run of leading zeros is read, even beyond ten characters, and -2147483648 reads although
  // its magnitude is one past the largest positive value. Unlike CHAR2DAT, no blank or tab is
  // allowed anywhere.
  const Case cases[] = {
      {"7", 0, 7},
      {"07", 0, 7},
      {"+5", 0, 5},
      {"-12", 0, -12},
      {"-0", 0, 0},
      {"0000", 0, 0},
      {"999999999", 0, 999999999},
      {"-999999999", 0, -999999999},
      {"+000000000", 0, 0},
      {"2147483647", 0, 2147483647},
      {"-2147483648", 0, -2147483647 - 1},
      {"00000000000000000000000000002147483647", 0, 2147483647},
      {"2147483648", FAILS, 0},  // too large for 32 bits
      {"-2147483649", FAILS, 0},
      {"99999999999999999999999", FAILS, 0},
      {"", FAILS, 0},
      {"   ", FAILS, 0},
      {"+", FAILS, 0},  // a sign alone
      {"-", FAILS, 0},
      {"+-1", FAILS, 0},
      {"1-", FAILS, 0},
      {"1 2", FAILS, 0},  // blanks are not part of an integer
      {" 12", FAILS, 0},
      {"12 ", FAILS, 0},
      {"1.0", FAILS, 0},
      {"1/2", FAILS, 0},
      {"12a", FAILS, 0},
      {"\t1", FAILS, 0},
  };
  for (const Case& c : cases) {
    // The value -99 must survive every refused case, which shows the reader writes nothing when it
    // fails.
    std::int32_t value = -99;
    EXPECT_EQ(TEXT_TO_INTEGER(c.text, value), c.status) << '"' << c.text << '"';
    EXPECT_EQ(value, c.status == 0 ? c.value : -99) << '"' << c.text << '"';
  }
}

class DateText : public ::testing::Test {
 protected:
  // Each test starts from the shared values' starting state, so nothing set by an earlier test
  // carries over.
  void SetUp() override { testing::reset_shared_state(); }
};

TEST_F(DateText, Table) {
  struct Case {
    std::int32_t order;
    std::string text;
    std::int32_t status;
    std::int32_t day = 0, month = 0, year = 0;  // when read
  };
  // Twenty characters: a twelve-character day field of zeros ending in 1, then "/01/2000".
  const std::string tail20 = "000000000001/01/2000";
  // The year field is exactly four characters, sign included, so "+200" reads as 200 and "-999" as
  // -999. '/' and ':' may be mixed, while '-' and '.' are refused. Leap years: 2000, 2004 and -4
  // have a 29 February, while 1900 and year 0 do not. A plus sign on the day or month is accepted,
  // and a minus month fails. In the last group only the first twenty characters after the leading
  // blanks count, so the text after tail20 is ignored, while "01/01/2000xyz" fits within twenty
  // characters and fails.
  const Case cases[] = {
      {DAY_FIRST, "1/2/2000", 0, 1, 2, 2000},
      {MONTH_FIRST, "1/2/2000", 0, 2, 1, 2000},
      {0, "1/2/2000", 0, 2, 1, 2000},  // month first until settings.fig says otherwise
      {DAY_FIRST, "25/12/2001", 0, 25, 12, 2001},
      {DAY_FIRST, "25:12:2001", 0, 25, 12, 2001},
      {DAY_FIRST, "25/12:2001", 0, 25, 12, 2001},
      {MONTH_FIRST, "12:25/2001", 0, 25, 12, 2001},
      {DAY_FIRST, "   01/03/2001   ", 0, 1, 3, 2001},
      {DAY_FIRST, "1/2/+200", 0, 1, 2, 200},
      {DAY_FIRST, "1/2/0000", 0, 1, 2, 0},
      {DAY_FIRST, "1/2/-999", 0, 1, 2, -999},
      {DAY_FIRST, "+1/-2/2000", FAILS},
      {DAY_FIRST, "+1/+2/2000", 0, 1, 2, 2000},
      {DAY_FIRST, "29/2/2000", 0, 29, 2, 2000},
      {DAY_FIRST, "29/2/2004", 0, 29, 2, 2004},
      {DAY_FIRST, "29/2/-004", 0, 29, 2, -4},
      {DAY_FIRST, "29/2/1900", FAILS},
      {DAY_FIRST, "29/2/0000", FAILS},
      {DAY_FIRST, "29/2/2001", FAILS},
      {DAY_FIRST, "31/4/2001", FAILS},
      {DAY_FIRST, "31/6/2001", FAILS},
      {DAY_FIRST, "31/9/2001", FAILS},
      {DAY_FIRST, "31/11/2001", FAILS},
      {DAY_FIRST, "31/2/2001", FAILS},
      {DAY_FIRST, "30/2/2000", FAILS},
      {DAY_FIRST, "31/12/2001", 0, 31, 12, 2001},
      {DAY_FIRST, "0/1/2000", FAILS},
      {DAY_FIRST, "32/1/2000", FAILS},
      {DAY_FIRST, "1/0/2000", FAILS},
      {DAY_FIRST, "1/13/2000", FAILS},
      {MONTH_FIRST, "13/1/2000", FAILS},
      {DAY_FIRST, "25-12-2001", FAILS},
      {DAY_FIRST, "25.12.2001", FAILS},
      {DAY_FIRST, "1/2/00", FAILS},       // shorter than 8
      {DAY_FIRST, "01/02/02001", FAILS},  // five-character year
      {DAY_FIRST, "01/02/200", FAILS},    // three-character year
      {DAY_FIRST, "1/1/20/0", FAILS},     // a separator in the year
      {DAY_FIRST, "/1/12000", FAILS},     // empty first field
      {DAY_FIRST, "1//12000", FAILS},     // empty second field
      {DAY_FIRST, "12345/1/", FAILS},     // fewer than 6 after the first separator
      {DAY_FIRST, "1/2345678", FAILS},    // no second separator
      {DAY_FIRST, "12345678", FAILS},     // no separator
      {DAY_FIRST, "a1/02/2000", FAILS},
      {DAY_FIRST, "01/02/2o00", FAILS},
      {DAY_FIRST, "01 /02/2000", FAILS},  // a blank inside a field
      {DAY_FIRST, "", FAILS},
      {DAY_FIRST, "          ", FAILS},
      {DAY_FIRST, "99999999999/1/2000", FAILS},  // day too large for 32 bits
      // Judged on the first 20 characters after the leading blanks.
      {DAY_FIRST, tail20, 0, 1, 1, 2000},
      {DAY_FIRST, tail20 + "junk", 0, 1, 1, 2000},
      {DAY_FIRST, "  " + tail20 + "99", 0, 1, 1, 2000},
      {DAY_FIRST, "01/01/2000xyz", FAILS},
  };
  for (const Case& c : cases) {
    // date_order is shared state and must be set before each call.
    date_order = c.order;
    std::int32_t day = -1;
    std::int32_t month = -1;
    std::int32_t year = -1;
    const std::int32_t status = CHAR2DAT(c.text, day, month, year);
    EXPECT_EQ(status, c.status) << '"' << c.text << "\" order " << c.order;
    // Fields are compared only when both the expected and actual status say the date was read. A
    // status mismatch has already been reported.
    if (c.status == 0 && status == 0) {
      EXPECT_EQ(day, c.day) << c.text;
      EXPECT_EQ(month, c.month) << c.text;
      EXPECT_EQ(year, c.year) << c.text;
    }
  }
}

}  // namespace
}  // namespace teklind

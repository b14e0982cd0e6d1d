#include "text/linsplit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/shared_state.h"
#include "text/runend.h"

namespace teklind {
namespace {

using Items = std::vector<std::pair<std::int32_t, std::int32_t>>;

// `head`, then `count` times `c`, then `tail`.
std::string padded(std::string_view head, std::size_t count, char c, std::string_view tail = {}) {
  std::string text(head);
  text.append(count, c);
  text.append(tail);
  return text;
}

class LineSplit : public ::testing::Test {
 protected:
  void SetUp() override { testing::reset_shared_state(); }
};

// The columns recorded for items 1..count.
Items recorded(std::int32_t count) {
  Items items;
  for (std::int32_t k = 1; k <= count; ++k) items.emplace_back(item_start[k], item_end[k]);
  return items;
}

std::string call_error_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.exit_status, EXIT_NORMAL);
    return end.console_notice;
  }
  return "no call error";
}

TEST_F(LineSplit, Table) {
  struct Case {
    std::string line;
    std::int32_t n;
    std::int32_t status;
    Items items;
  };
  const Case cases[] = {
      {"ABC  01/02/2000,12:00:00", 3, 0, {{1, 3}, {6, 15}, {17, 24}}},
      {"   a", 1, 0, {{4, 4}}},
      {"a,,b", 2, 0, {{1, 1}, {4, 4}}},
      {"a , b", 2, 0, {{1, 1}, {5, 5}}},
      {"a \tb", 2, 0, {{1, 1}, {4, 4}}},
      {"a b c d e f", 5, 0, {{1, 1}, {3, 3}, {5, 5}, {7, 7}, {9, 9}}},
      {"a b c d", 5, 1, {{1, 1}, {3, 3}, {5, 5}, {7, 7}}},
      {"a b c d", 4, 0, {{1, 1}, {3, 3}, {5, 5}, {7, 7}}},
      {"\t\t\t", 1, 1, {}},
      {",\t,", 0, 0, {}},
      {"x", 0, 0, {}},
      {"ab\t", 2, 1, {{1, 2}}},
      {"ab,", 1, 0, {{1, 2}}},
      {"a\x01"
       "b\rc",
       1,
       0,
       {{1, 5}}},  // only blank, comma and tab separate
      {"", 0, -1, {}},
      {"", 5, -1, {}},
      {std::string(300, ' '), 100, -1, {}},
      {std::string(299, ' ') + "z", 2, 1, {{300, 300}}},
      {std::string(300, 'q'), 1, 0, {{1, 300}}},
  };
  for (const Case& c : cases) {
    line_buffer = c.line;
    EXPECT_EQ(LINESPLIT(c.n), c.status) << '"' << c.line << "\" n=" << c.n;
    EXPECT_EQ(recorded(static_cast<std::int32_t>(c.items.size())), c.items) << '"' << c.line << '"';
  }
}

TEST_F(LineSplit, EntriesAboveTheItemsFoundKeepTheirValues) {
  item_start.fill(77);
  item_end.fill(88);
  line_buffer = "a b c d";
  EXPECT_EQ(LINESPLIT(5), 1);
  EXPECT_EQ(item_start[4], 7);
  EXPECT_EQ(item_start[5], 77);
  EXPECT_EQ(item_end[5], 88);

  line_buffer = "a b c d e f";
  EXPECT_EQ(LINESPLIT(5), 0);
  EXPECT_EQ(item_start[6], 77);  // the sixth item is not looked at
  line_buffer = "";
  EXPECT_EQ(LINESPLIT(5), -1);
  EXPECT_EQ(item_start[1], 1);  // a blank line records nothing
}

TEST_F(LineSplit, AFullLineOfOneLetterItemsGivesTheFirstHundred) {
  std::string line;
  for (int i = 0; i < 150; ++i) line += "x ";
  line_buffer = line;
  ASSERT_EQ(line_buffer.length(), 299u);
  EXPECT_EQ(LINESPLIT(MAXITEM), 0);
  EXPECT_EQ(item_start[1], 1);
  EXPECT_EQ(item_start[100], 199);
  EXPECT_EQ(item_end[100], 199);
}

// The split, column by column over the line up to its last non-blank
// character, the slow way: status and the columns of the items found.
std::pair<std::int32_t, Items> split_slowly(const std::string& line, std::int32_t n) {
  const auto separator = [](char c) { return c == ' ' || c == ',' || c == '\t'; };
  const auto length = static_cast<std::int32_t>(line.find_last_not_of(' ') + 1);
  if (length == 0) return {-1, {}};
  Items items;
  std::int32_t column = 1;
  while (static_cast<std::int32_t>(items.size()) < n) {
    while (column <= length && separator(line[column - 1])) ++column;
    if (column > length) return {1, items};
    const std::int32_t start = column;
    while (column <= length && !separator(line[column - 1])) ++column;
    items.emplace_back(start, column - 1);
  }
  return {0, items};
}

// Random lines of every length, with items and separator runs across the
// places where the splitter takes the line in pieces.
TEST_F(LineSplit, RandomLinesSplitAsColumnByColumn) {
  std::mt19937 random(300);
  const auto uniform = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const std::string characters = "    ,\t\t,aZ9.-\x01\xff";
  for (int i = 0; i < 20000; ++i) {
    std::string line(static_cast<std::size_t>(uniform(0, 300)), ' ');
    const int density = uniform(1, 10);  // at most one in this many is an item character
    for (char& c : line) {
      c = uniform(1, density) == 1 ? "aZ9.-\x01\xff"[uniform(0, 6)]
                                   : characters[static_cast<std::size_t>(uniform(0, 5))];
    }
    const std::int32_t n = uniform(0, 3) == 0 ? MAXITEM : uniform(0, 12);
    item_start.fill(-7);
    item_end.fill(-8);
    line_buffer = line;
    const auto [status, items] = split_slowly(line, n);
    ASSERT_EQ(LINESPLIT(n), status) << '"' << line << "\" n=" << n;
    const auto found = static_cast<std::int32_t>(items.size());
    ASSERT_EQ(recorded(found), items) << '"' << line << "\" n=" << n;
    if (found < MAXITEM) {
      ASSERT_EQ(item_start[found + 1], -7);
      ASSERT_EQ(item_end[found + 1], -8);
    }
    // The same split, saying how many items it recorded.
    std::int32_t counted = -1;
    ASSERT_EQ(split_line(n, counted), status) << '"' << line << "\" n=" << n;
    ASSERT_EQ(counted, found) << '"' << line << "\" n=" << n;
  }
}

TEST_F(LineSplit, ItemCountOutsideZeroToHundredIsACallError) {
  const std::string notice = "\n *** PROGRAMMING ERROR CALLING SUBROUTINE LINESPLIT ***\n";
  line_buffer = "a b";
  EXPECT_EQ(call_error_of([] { (void)LINESPLIT(101); }), notice);
  EXPECT_EQ(call_error_of([] { (void)LINESPLIT(-1); }), notice);
  line_buffer = "";
  EXPECT_EQ(call_error_of([] { (void)LINESPLIT(101); }), notice);  // checked before the blank line
}

// Reads `text` as item 1 of the line; status and value.
std::pair<std::int32_t, double> read_number(const std::string& text) {
  line_buffer = text;
  if (LINESPLIT(1) != 0) return {-1, 0.0};
  double value = -12345.0;
  const std::int32_t status = CHAR2DOUBLE(1, value);
  return {status, value};
}

TEST_F(LineSplit, NumbersThatAreRead) {
  const std::string digits30(30, '7');
  struct Case {
    std::string text;
    double expected;
  };
  const Case cases[] = {
      {"12", 12.0},
      {"-3.5", -3.5},
      {".5", 0.5},
      {"5.", 5.0},
      {"+2.5E-3", 0.0025},
      {"1d2", 100.0},
      {"1D+02", 100.0},
      {"1.5e-3", 0.0015},
      {"1.5+3", 1500.0},
      {"2-1", 0.2},
      {"1.5E+", 1.5},
      {"1.5d-", 1.5},
      {"007.50", 7.5},
      {"0.1", 0.1},
      {"-0.5", -0.5},
      {digits30, 777777777777777777777777777777.0},
      {padded("+", 29, '1'), 11111111111111111111111111111.0},
      {padded(".", 29, '0', "1"), 1e-30},
      {padded("1E", 29, '0', "3"), 1000.0},
      {padded("1E+", 28, '0', "3"), 1000.0},
      {"9007199254740993", 9007199254740992.0},  // halfway: rounds to even
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"4.9406564584124654D-324", std::numeric_limits<double>::denorm_min()},
      {"1e-310", 1e-310},
      {"123456789012345678901234567890e-340", 123456789012345678901234567890e-340},
      {"1E-400", 0.0},
      {"0E99999999", 0.0},
      {"1E-99999999999", 0.0},
      {"-1.0E37", -1.0e37},
  };
  for (const Case& c : cases) {
    const auto [status, value] = read_number(c.text);
    EXPECT_EQ(status, 0) << c.text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(c.expected))
        << c.text << " read as " << value;
  }
}

TEST_F(LineSplit, MinusZeroAndUnderflowKeepTheSign) {
  for (const char* text : {"-0", "-0.0", "-.0E5", "-1E-400", "-0E99999999"}) {
    const auto [status, value] = read_number(text);
    EXPECT_EQ(status, 0) << text;
    EXPECT_EQ(value, 0.0) << text;
    EXPECT_TRUE(std::signbit(value)) << text;
  }
}

TEST_F(LineSplit, TextsThatAreNotNumbers) {
  const std::string rejected[] = {
      "12E",
      "12e",
      "12D",
      "12+",
      "12-",
      "1.2.3",
      "abc",
      "-",
      "+",
      ".",
      "+.",
      "-.E5",
      ".E5",
      "e5",
      "E",
      "D3",
      "inf",
      "nan",
      "INF",
      "0x1A",
      "12a",
      "1E2.5",
      "1+2+3",
      "1e+-2",
      "1e2e3",
      "1+2.",
      "1.5E+3-",
      "--1",
      "+-1",
      "1-",
      "1..",
      "1_000",
      "1\x01",
      "\x7f",
      std::string(31, '1'),                         // mantissa of 31 digits
      padded("-", 30, '1'),                         // sign and 30 digits
      std::string(20, '0') + padded(".", 11, '0'),  // 31 digits around a point
      padded("1E", 31, '0'),                        // exponent of 31 digits
      padded("1E+", 30, '0'),                       // exponent sign and 30 digits
      padded("1+", 30, '0'),
      "1E400",
      "-1E400",
      "1.8e308",
      padded("1", 29, '0', "E280"),
  };
  for (const std::string& text : rejected) {
    EXPECT_EQ(read_number(text).first, 1) << text;
  }
}

// Random numbers in every written form, against the C library's correctly
// rounded strtod of the same number in its own notation: the value to the
// last bit, the sign of zero, and status 1 exactly when the number is
// beyond the double range.
TEST_F(LineSplit, RandomNumbersAreReadCorrectlyRounded) {
  std::mt19937 random(12345);
  const auto uniform = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  int beyond_range = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string item;   // as written in a site sample file
    std::string plain;  // the same number as strtod reads it
    const int sign = uniform(0, 2);
    if (sign == 1) item += '+';
    if (sign == 2) {
      item += '-';
      plain += '-';
    }
    const int digit_count = uniform(1, uniform(0, 3) == 0 ? 29 : 17);
    const int point_at = uniform(-1, digit_count);  // -1: no point
    std::string mantissa;
    for (int d = 0; d < digit_count; ++d) {
      if (d == point_at) mantissa += '.';
      mantissa += static_cast<char>('0' + (d == 0 && uniform(0, 3) == 0 ? 0 : uniform(0, 9)));
    }
    if (point_at == digit_count) mantissa += '.';
    item += mantissa;
    plain += mantissa;
    const int form = uniform(0, 3);  // none, letter, letter and sign, sign alone
    if (form > 0) {
      const int magnitude = uniform(0, 4) == 0 ? uniform(0, 400) : uniform(0, 30);
      const char exponent_sign = uniform(0, 1) == 0 ? '+' : '-';
      if (form != 3) item += "eEdD"[uniform(0, 3)];
      if (form != 1 || exponent_sign == '-') item += exponent_sign;
      item += std::to_string(magnitude);
      plain += std::string("e") + exponent_sign + std::to_string(magnitude);
    }
    const double expected = std::strtod(plain.c_str(), nullptr);
    const auto [status, value] = read_number(item);
    if (std::isinf(expected)) {
      ++beyond_range;
      EXPECT_EQ(status, 1) << item;
    } else {
      ASSERT_EQ(status, 0) << item;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected))
          << item << " read as " << value << ", not " << expected;
    }
  }
  EXPECT_GT(beyond_range, 100);
}

TEST_F(LineSplit, NumberIsReadFromItsOwnColumnsOnly) {
  line_buffer = "SITE01  01/03/2001 06:15:00 12.345 x";
  ASSERT_EQ(LINESPLIT(5), 0);
  double value = 0.0;
  EXPECT_EQ(CHAR2DOUBLE(4, value), 0);
  EXPECT_EQ(value, 12.345);
  EXPECT_EQ(CHAR2DOUBLE(5, value), 1);
  EXPECT_EQ(value, 12.345);  // a failed read leaves the value alone

  // An item at the very end of the buffer.
  line_buffer = padded("", 296, ' ', "-2.5");
  ASSERT_EQ(LINESPLIT(1), 0);
  EXPECT_EQ(CHAR2DOUBLE(1, value), 0);
  EXPECT_EQ(value, -2.5);
}

TEST_F(LineSplit, ItemNumberOrColumnsOutsideTheContractAreCallErrors) {
  const std::string notice = "\n *** PROGRAMMING ERROR CALLING SUBROUTINE CHAR2DOUBLE ***\n";
  line_buffer = "1 2";
  ASSERT_EQ(LINESPLIT(2), 0);
  struct Case {
    std::int32_t k;
    std::int32_t start;
    std::int32_t end;
  };
  const Case cases[] = {
      {0, 1, 1},                   // item numbers start at 1
      {-1, 1, 1},    {101, 1, 1},  // beyond MAXITEM
      {3, 5, 4},                   // end before start
      {3, 0, 2},                   // start before column 1
      {3, 299, 301},               // beyond the line buffer
  };
  for (const Case& c : cases) {
    if (c.k >= 1 && c.k <= MAXITEM) {
      item_start[c.k] = c.start;
      item_end[c.k] = c.end;
    }
    double value = 0.0;
    EXPECT_EQ(call_error_of([&] { (void)CHAR2DOUBLE(c.k, value); }), notice)
        << c.k << " " << c.start << ".." << c.end;
  }
}

}  // namespace
}  // namespace teklind

namespace teklind {
namespace {

TEST(SplitLine, TellsHowManyItemsItFound) {
  struct Case {
    const char* line;
    std::int32_t want;
    std::int32_t status;
    std::int32_t found;
  };
  const Case cases[] = {
      {"a b c d", 5, 1, 4}, {"a b c d e f", 5, 0, 5}, {"", 5, -1, 0},
      {",\t,", 5, 1, 0},    {"a", 0, 0, 0},           {"  a b", 1, 0, 1},
  };
  for (const Case& c : cases) {
    line_buffer = c.line;
    std::int32_t found = -1;
    EXPECT_EQ(split_line(c.want, found), c.status) << c.line;
    EXPECT_EQ(found, c.found) << c.line;
  }
  // A line of 70 columns, its last item in the second block of columns.
  const std::string long_line = std::string(60, ' ') + "a b c d12";
  line_buffer = long_line;
  std::int32_t found = 0;
  EXPECT_EQ(split_line(5, found), 1);
  EXPECT_EQ(found, 4);
  EXPECT_EQ(item_start[4], 67);
  EXPECT_EQ(item_end[4], 69);
}

}  // namespace
}  // namespace teklind

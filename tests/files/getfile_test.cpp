#include "files/getfile.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "text/fixedtext.h"

namespace teklind {
namespace {

// "name|last" on success (the name without its padding), "none" on failure.
template <std::size_t N>
std::string extract(std::string_view line, std::int32_t first, std::int32_t last) {
  FixedText<N> name("stale contents");
  if (GETFILE(line, name, first, last) != 0) return "none";
  return std::string(name.trimmed()) + "|" + std::to_string(last);
}

struct Row {
  std::string_view line;
  std::int32_t first;
  std::int32_t last;
  std::string_view expected;
};

TEST(GetFile, FindsTheFirstNameInTheColumns) {
  const Row rows[] = {
      {"dates.txt", 1, 9, "dates.txt|9"},
      {"  , \t ,dates.txt", 1, 16, "dates.txt|16"},
      {"a.txt b.txt", 1, 11, "a.txt|5"},
      {"a.txt,b.txt", 1, 11, "a.txt|5"},
      {"a.txt\tb.txt", 1, 11, "a.txt|5"},
      {"x = flows.txt", 4, 13, "flows.txt|13"},
      {"abcdef", 1, 3, "abc|3"},   // an unquoted name stops at last
      {"ab'cd", 1, 5, "ab'cd|5"},  // a quote inside the name is part of it
      {"ab\"cd e", 1, 7, "ab\"cd|5"},
      {"a.txt 'b", 1, 8, "a.txt|5"},
      {"'my flows.txt'", 1, 14, "my flows.txt|14"},
      {"\"x, y\tz\" rest", 1, 13, "x, y\tz|8"},
      {"'a\"b'", 1, 5, "a\"b|5"},  // the other quote is an ordinary character
      {"'  lead.txt'", 1, 12, "lead.txt|12"},
      {"'trail.txt  '", 1, 13, "trail.txt|13"},
      {"'   '", 1, 5, "|5"},  // quotes around blanks: a blank name, no failure
      {"a 'b c'", 3, 7, "b c|7"},
      // The closing quote is looked for to the end of the line, not to last.
      {"'my file.txt'   ", 1, 3, "my file.txt|13"},
      {"  '", 1, 3, "none"},
      {"''", 1, 2, "none"},
      {"\"\"", 1, 2, "none"},
      {"'' b.txt", 1, 8, "none"},
      {"'abc", 1, 4, "none"},
      {"'abc   ", 1, 7, "none"},
      {"'abc\"", 1, 5, "none"},
      {"abc'", 1, 4, "none"},
      {"abc\"", 1, 4, "none"},
      {"abc' def", 1, 8, "none"},
      {"   ,\t", 1, 5, "none"},
      {"", 1, 0, "none"},
      {"a.txt", 3, 2, "none"},
      {"a.txt", 1, 0, "none"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(extract<120>(row.line, row.first, row.last), row.expected)
        << "line [" << row.line << "] " << row.first << ".." << row.last;
  }
}

// Columns outside the line hold nothing: no first or last reads outside it.
TEST(GetFile, ColumnsOutsideTheLineAreEmpty) {
  const Row rows[] = {
      {"abc", 1, 50, "abc|3"},
      {"abc", -5, 2, "ab|2"},
      {"abc", INT_MIN, INT_MAX, "abc|3"},
      {"abc", 4, 50, "none"},
      {"abc", 10, 20, "none"},
      {"abc", -10, -2, "none"},
      {"abc", INT_MAX, INT_MAX, "none"},
      {"abc", INT_MAX, INT_MIN, "none"},
      {"'abc", 1, 100, "none"},
      {"'ab c'", -3, 1, "ab c|6"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(extract<120>(row.line, row.first, row.last), row.expected)
        << "line [" << row.line << "] " << row.first << ".." << row.last;
  }
}

TEST(GetFile, CutsTheNameToTheReceivingText) {
  const Row rows[] = {
      {"abcdefgh", 1, 8, "abcde|8"},
      {"'  abcdefgh ij'", 1, 15, "abcde|15"},
      {"abc", 1, 3, "abc|3"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(extract<5>(row.line, row.first, row.last), row.expected) << row.line;
  }
}

TEST(GetFile, ReadsABlankPaddedReply) {
  FixedText<120> reply("  'my dates.txt' other");
  FixedText<120> name;
  std::int32_t last = static_cast<std::int32_t>(reply.length());
  ASSERT_EQ(GETFILE(reply.view(), name, 1, last), 0);
  EXPECT_EQ(name, FixedText<120>("my dates.txt"));
}

}  // namespace
}  // namespace teklind

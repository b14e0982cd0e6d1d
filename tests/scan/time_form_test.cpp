// The times every kernel reads, held against the plain reading (CHAR2TIM,
// READROSL) over every short form, both ways: a line the plain reading
// accepts, a kernel reads to the very same sample or hands on; a line the
// plain reading refuses, a kernel never takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/kernel_reading.h"
#include "text/syntax.h"

namespace teklind {
namespace {

using testing::Blocks;
using testing::expect_as_plain;

TEST(ScanTimeForm, TimesAsThePlainReading) {
  // Each field: one or two digits, at and beyond the ends of its range,
  // with and without a leading zero; then signs, letters, no digit, three.
  const std::vector<std::string> fields = {"0",  "00", "1",  "01", "5",  "05",  "9",
                                           "09", "10", "23", "24", "59", "60",  "99",
                                           "",   "+1", "-1", "a",  "1a", "000", "123"};
  Blocks blocks;
  for (const std::string& hours : fields) {
    for (const char first : syntax::TIME_SEPARATORS) {
      for (const std::string& minutes : fields) {
        for (const char second : syntax::TIME_SEPARATORS) {
          for (const std::string& seconds : fields) {
            blocks.add("1.5", hours + first + minutes + second + seconds, "1.5");
          }
        }
      }
    }
  }
  // A date separator, a minus or a letter in the place of either time
  // separator (every other byte is tried in tests/text/syntax_test.cpp).
  const std::vector<std::string> some_fields = {"0", "00", "23", "24", "59", "60", "+1", ""};
  for (const char other : {'/', '-', 'a'}) {
    for (const std::string& hours : some_fields) {
      for (const std::string& minutes : some_fields) {
        for (const std::string& seconds : some_fields) {
          const char usual = syntax::TIME_SEPARATORS[0];
          blocks.add("1.5", hours + other + minutes + usual + seconds, "1.5");
          blocks.add("1.5", hours + usual + minutes + other + seconds, "1.5");
        }
      }
    }
  }
  // Each field in turn over every text of one or two digits, the others
  // steady, with either time separator.
  std::vector<std::string> every_field;
  for (int value = 0; value <= 99; ++value) {
    every_field.push_back(std::to_string(value));
    if (value <= 9) every_field.push_back("0" + std::to_string(value));
  }
  for (const std::string& field : every_field) {
    for (const char separator : syntax::TIME_SEPARATORS) {
      const std::string steady = "00";
      for (int place = 0; place < 3; ++place) {
        const std::string parts[3] = {place == 0 ? field : steady, place == 1 ? field : steady,
                                      place == 2 ? field : steady};
        blocks.add("1.5", parts[0] + separator + parts[1] + separator + parts[2], "1.5");
      }
    }
  }
  for (const char* odd : {"12:30", "1:2:3:4", "12:30:", ":12:30", "12:30:00:", "1", "::"}) {
    blocks.add("1.5", odd, "1.5");
  }
  expect_as_plain(blocks.text());
}

}  // namespace
}  // namespace teklind

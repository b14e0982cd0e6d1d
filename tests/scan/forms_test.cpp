// The time and flow forms every kernel reads, held against the plain
// reading (CHAR2TIM, CHAR2DOUBLE, READROSL) over every short form, both
// ways: a line the plain reading accepts, a kernel reads to the very same
// sample or hands on; a line the plain reading refuses, a kernel never
// takes. Each form is read on a line of its own after two steady lines of
// the same day, so that the kernels meet it with a layout, a shape and a
// flow form already in hand, as in a real file.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "scan/kernel_reading.h"

namespace teklind {
namespace {

using testing::FileReading;
using testing::KernelReading;
using testing::KernelSample;

// The date `index` days after 1 January 1901, written dd/mm/yyyy: each
// block of lines has a day of its own, so that its samples come after
// those of the block before.
std::string date_of(int index) {
  using namespace std::chrono;
  const year_month_day date{sys_days{year{1901} / 1 / 1} + days{index}};
  char text[16];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d", static_cast<unsigned>(date.day()),
                static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
  return text;
}

// A file of blocks: two lines of the steady form, then the line to test.
class Blocks {
 public:
  void add(const std::string& first_flow, const std::string& time, const std::string& flow) {
    const std::string date = date_of(blocks_++);
    const std::string steady = "S " + date + " 00:00:00 " + first_flow + "\n";
    text_ += steady + steady + "S " + date + " " + time + " " + flow + "\n";
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  int blocks_ = 0;
};

std::string line_of(const std::string& text, std::int64_t number) {
  std::size_t at = 0;
  for (std::int64_t k = 1; k < number; ++k) at = text.find('\n', at) + 1;
  return text.substr(at, text.find('\n', at) - at);
}

// Every line a kernel took gave the plain reading's sample; the kernels'
// samples of each site are the plain reading's, in the same order.
void expect_as_plain(const std::string& text) {
  const FileReading plain = KernelReading::read(text, std::nullopt);
  for (const scan::Kernel kernel : testing::kernels_here()) {
    const FileReading fast = KernelReading::read(text, kernel);
    int shown = 0;
    for (const auto& [line, sample] : fast.taken) {
      const bool refused = plain.refused.count(line) != 0;
      if (refused && shown++ < 20) {
        ADD_FAILURE() << scan::kernel_name(kernel) << " took a line the plain reading refuses: \""
                      << line_of(text, line) << "\"";
      }
      if (!refused && !sample && shown++ < 20) {
        ADD_FAILURE() << scan::kernel_name(kernel) << " took a line but made no sample of it: \""
                      << line_of(text, line) << "\"";
      }
    }
    const auto& kernel_samples = fast.samples.at("S");
    const auto& plain_samples_of_s = plain.samples.at("S");
    ASSERT_EQ(kernel_samples.size(), plain_samples_of_s.size()) << scan::kernel_name(kernel);
    // Samples and lines, in order: the lines the plain reading accepts.
    std::size_t k = 0;
    const auto lines = static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
    for (std::int64_t line = 1; line <= lines && k < kernel_samples.size(); ++line) {
      if (plain.refused.count(line) != 0) continue;
      if (kernel_samples[k] != plain_samples_of_s[k] && shown++ < 20) {
        ADD_FAILURE() << scan::kernel_name(kernel) << " read \"" << line_of(text, line)
                      << "\" as day " << kernel_samples[k].day << ", second "
                      << kernel_samples[k].seconds << ", flow "
                      << std::bit_cast<double>(kernel_samples[k].flow) << "; the plain reading as "
                      << plain_samples_of_s[k].day << ", " << plain_samples_of_s[k].seconds << ", "
                      << std::bit_cast<double>(plain_samples_of_s[k].flow);
      }
      ++k;
    }
  }
}

TEST(ScanForms, TimesAsThePlainReading) {
  // Each field: one or two digits, at and beyond the ends of its range,
  // with and without a leading zero; then signs, letters, no digit, three.
  const std::vector<std::string> fields = {"0",  "00", "1",  "01", "5",  "05",  "9",
                                           "09", "10", "23", "24", "59", "60",  "99",
                                           "",   "+1", "-1", "a",  "1a", "000", "123"};
  Blocks blocks;
  for (const std::string& hours : fields) {
    for (const char first : {':', '.'}) {
      for (const std::string& minutes : fields) {
        for (const char second : {':', '.'}) {
          for (const std::string& seconds : fields) {
            blocks.add("1.5", hours + first + minutes + second + seconds, "1.5");
          }
        }
      }
    }
  }
  // A date separator, a minus or a letter in the place of either time
  // separator.
  const std::vector<std::string> some_fields = {"0", "00", "23", "24", "59", "60", "+1", ""};
  for (const char other : {'/', '-', 'a'}) {
    for (const std::string& hours : some_fields) {
      for (const std::string& minutes : some_fields) {
        for (const std::string& seconds : some_fields) {
          blocks.add("1.5", hours + other + minutes + ':' + seconds, "1.5");
          blocks.add("1.5", hours + ':' + minutes + other + seconds, "1.5");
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
    for (const char separator : {':', '.'}) {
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

// The flow's text with every digit made a 7, when that is another text:
// the lines before it then have its form with other digits.
std::string sevens(std::string flow) {
  for (char& c : flow) c = c >= '0' && c <= '9' ? '7' : c;
  return flow;
}

TEST(ScanForms, FlowsAsThePlainReading) {
  std::vector<std::string> flows;
  // Every text of one to four characters from digits, a point, the signs,
  // the exponent letters and a letter that is none.
  const std::string alphabet = "019.+-eEdDx";
  std::vector<std::string> shorter = {""};
  for (int length = 1; length <= 4; ++length) {
    std::vector<std::string> longer;
    for (const std::string& text : shorter) {
      for (const char c : alphabet) longer.push_back(text + c);
    }
    flows.insert(flows.end(), longer.begin(), longer.end());
    shorter = std::move(longer);
  }
  // Exponents of every size: within the exact powers of ten and beyond
  // them, near the ends of the double range and past them.
  for (const char* mantissa : {"1", "12", "-7", "1.5", "-1.6229", ".5", "5.", "+0.001", "12345678",
                               "123456789", "1.2345678", "123456789012345", "1234567890123456"}) {
    for (const char* letter : {"E", "e", "D", "d", ""}) {
      for (const char* sign : {"", "+", "-"}) {
        for (const char* exponent : {"0", "1", "7", "15", "22", "23", "30", "37", "99", "290",
                                     "307", "308", "309", "324", "400", "0001", "1000"}) {
          if (*letter == '\0' && *sign == '\0') continue;
          flows.push_back(std::string(mantissa) + letter + sign + exponent);
        }
      }
    }
  }
  // Long mantissas, the lowest sample value and round the limits of width.
  for (const char* flow : {"-1.0E37",
                           "-1.0000001E37",
                           "-1.1E37",
                           "-9.99999999999E36",
                           "-10000000000000000000000000000000000000",
                           "0.000000000000000000000000000001",
                           "123456789012345678901234567890",
                           "1234567890123456789012345678901",
                           "000000000000000000000000000001",
                           "0000000000000000000000000000001",
                           "1.5E+",
                           "1.5E-",
                           "1.5+3",
                           "2-1",
                           "12E",
                           "12+",
                           "-0",
                           "+.5",
                           "-.5",
                           "1.2.3",
                           "1E2.5",
                           "1+2+3",
                           "0x1A",
                           "inf",
                           "nan",
                           "1,5"}) {
    flows.push_back(flow);
  }
  Blocks blocks;
  for (const std::string& flow : flows) {
    blocks.add("1.5", "00:00:01", flow);
    if (sevens(flow) != flow) blocks.add(sevens(flow), "00:00:01", flow);
  }
  expect_as_plain(blocks.text());
}

}  // namespace
}  // namespace teklind

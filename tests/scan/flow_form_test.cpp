// The flows every kernel reads, held against the plain reading
// (CHAR2DOUBLE, READROSL) over every short form, both ways: a line the plain reading
// accepts, a kernel reads to the very same sample or hands on; a line the
// plain reading refuses, a kernel never takes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scan/kernel_reading.h"
#include "text/syntax.h"

namespace teklind {
namespace {

using testing::Blocks;
using testing::expect_as_plain;

// The flow's text with every digit made a 7, when that is another text:
// the lines before it then have its form with other digits.
std::string sevens(std::string flow) {
  for (char& c : flow) c = c >= '0' && c <= '9' ? '7' : c;
  return flow;
}

TEST(ScanFlowForm, FlowsAsThePlainReading) {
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

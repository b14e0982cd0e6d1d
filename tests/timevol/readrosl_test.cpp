#include "timevol/readrosl.h"

#include <gtest/gtest.h>

#include <string>

#include "support/shared_state.h"
#include "text/dateorder.h"
#include "text/linsplit.h"

namespace teklind {
namespace {

struct Reading {
  SampleFault fault = SampleFault::None;
  std::int32_t day = -1;
  std::int32_t seconds = -1;
  double value = -1;
  std::string console;
};

// Reads `line` as the scan would: split for five items, else for four.
Reading read_line(const std::string& line, std::int32_t order = DAY_FIRST) {
  testing::FakeConsole console;
  date_order = order;
  line_buffer = line;
  std::int32_t found = 0;
  const std::int32_t item_count = split_line(5, found) == 0 ? 5 : 4;
  Reading r;
  r.fault = READROSL(item_count, r.day, r.seconds, r.value);
  r.console = console.out();
  return r;
}

class ReadRoslTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::reset_shared_state(); }
};

TEST_F(ReadRoslTest, GoodAndExcludedLines) {
  for (const char* line : {"SITE1 01/02/2000 12:00:00 3.5", "SITE1 01/02/2000 12:00:00 3.5 x",
                           "SITE1,01/02/2000,12:00:00,3.5,X,ignored"}) {
    const Reading r = read_line(line);
    EXPECT_EQ(r.fault, SampleFault::None) << line;
    EXPECT_EQ(r.day, 10988) << line;
    EXPECT_EQ(r.seconds, 43200) << line;
    EXPECT_EQ(r.value, 3.5) << line;
    EXPECT_EQ(r.console, "") << line;
  }
  EXPECT_EQ(read_line("S 01/02/2000 00:00:00 -1.0E37").fault, SampleFault::None);
}

// READROSL shows nothing: the scan words the fault.
TEST_F(ReadRoslTest, FaultsAreTheFirstOneOnly) {
  struct Case {
    const char* line;
    SampleFault fault;
  };
  const Case cases[] = {
      {"S 31/04/2000 12:00:00 1", SampleFault::Date},
      {"S 31/04/2000 12:00 abc y", SampleFault::Date},
      {"S 01/04/2000 12:00 1 x", SampleFault::Time},
      {"S 01/04/2000 12:00:00 1,5", SampleFault::FifthItem},
      {"S 01/04/2000 12:00:00 1e", SampleFault::Value},
      {"S 01/04/2000 12:00:00 -1.1E37", SampleFault::BelowLowest},
      {"S 01/04/2000 12:00:00 1 xx", SampleFault::FifthItem},
  };
  for (const Case& c : cases) {
    const Reading r = read_line(c.line);
    EXPECT_EQ(r.fault, c.fault) << c.line;
    EXPECT_EQ(r.console, "") << c.line;
  }
}

TEST_F(ReadRoslTest, RepeatedDatesFollowTheDateOrderAndStayChecked) {
  // The same date text read again gives the same day number only while the
  // date order is unchanged, and a bad date after a good one is still bad.
  EXPECT_EQ(read_line("S 01/02/2000 00:00:00 1", DAY_FIRST).day, 10988);
  EXPECT_EQ(read_line("S 01/02/2000 00:15:00 1", DAY_FIRST).day, 10988);
  EXPECT_EQ(read_line("S 01/02/2000 00:30:00 1", MONTH_FIRST).day, 10958);
  EXPECT_EQ(read_line("S 13/02/2000 00:30:00 1", MONTH_FIRST).fault, SampleFault::Date);
  EXPECT_EQ(read_line("S 01/02/2000 00:45:00 1", MONTH_FIRST).day, 10958);
  EXPECT_EQ(read_line("S 01/02/200000000000000000000 00:00:00 1", DAY_FIRST).fault,
            SampleFault::Date);
}

}  // namespace
}  // namespace teklind

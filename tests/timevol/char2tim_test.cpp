/*
 * Checks CHAR2TIM, which reads a time as hours, minutes and seconds separated by ':' or '.', in
 * either mix. All three fields are required, and the ranges are 0–23, 0–59 and 0–59. A refusal
 * returns FAILS, and the fields are compared only for texts that were read.
 */
#include "timevol/char2tim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace teklind {
namespace {

constexpr int FAILS = 1;

TEST(TimeText, Table) {
  struct Case {
    std::string text;
    std::int32_t status;
    std::int32_t hours = 0, minutes = 0, seconds = 0;  // when read
  };
  // A plus sign is accepted and a minus is refused in any field. Outer blanks are skipped, but a
  // blank inside refuses. With a fifteen-character hour field, the twenty-character cut still
  // keeps the seconds "0". With seventeen characters, the cut ends at "15" and the seconds are
  // lost.
  const Case cases[] = {
      {"13:05:00", 0, 13, 5, 0},
      {"0:0:0", 0, 0, 0, 0},
      {"1:2:3", 0, 1, 2, 3},
      {"23:59:59", 0, 23, 59, 59},
      {"12.30.15", 0, 12, 30, 15},
      {"12:30.15", 0, 12, 30, 15},
      {"+1:00:00", 0, 1, 0, 0},
      {"  06:15:00  ", 0, 6, 15, 0},
      // Judged on the first 20 characters after the leading blanks.
      {"000000000000006:15:00", 0, 6, 15, 0},  // "000000000000006:15:0"
      {"00000000000000006:15:00", FAILS},      // "00000000000000006:15": no seconds
      {"24:00:00", FAILS},
      {"12:60:00", FAILS},
      {"12:00:60", FAILS},
      {"-1:00:00", FAILS},
      {"12:-1:00", FAILS},
      {"12:00:-1", FAILS},
      {"12:30", FAILS},  // the seconds are required
      {"12:30:", FAILS},
      {"1:2:", FAILS},  // shorter than 5
      {":12:30", FAILS},
      {"12::30", FAILS},
      {"1:2:3:4", FAILS},
      {"12-30-15", FAILS},
      {"12/30/15", FAILS},
      {"12345", FAILS},
      {"1:234", FAILS},
      {"1a:00:00", FAILS},
      {"12:00:0 5", FAILS},
      {"", FAILS},
      {"     ", FAILS},
  };
  for (const Case& c : cases) {
    std::int32_t hours = -1;
    std::int32_t minutes = -1;
    std::int32_t seconds = -1;
    const std::int32_t status = CHAR2TIM(c.text, hours, minutes, seconds);
    EXPECT_EQ(status, c.status) << '"' << c.text << '"';
    if (c.status == 0 && status == 0) {
      EXPECT_EQ(hours, c.hours) << c.text;
      EXPECT_EQ(minutes, c.minutes) << c.text;
      EXPECT_EQ(seconds, c.seconds) << c.text;
    }
  }
}

}  // namespace
}  // namespace teklind

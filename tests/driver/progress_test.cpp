#include "driver/progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

namespace teklind {
namespace {

using std::chrono::milliseconds;
using Time = std::chrono::steady_clock::time_point;

TEST(ProgressText, FileShareBytesTotalAndRate) {
  struct Case {
    std::string name;
    std::uint64_t read;
    std::uint64_t total;
    double rate;
    std::string text;
  };
  const Case cases[] = {
      {"flows.txt", 262144, 7400000, 387.2e6,
       " Reading flows.txt: 3%, 262.1 kB of 7.4 MB, 387.2 MB/s, 1 s left"},
      {"big.txt", 4200000000, 10000000000, 2.1e8,
       " Reading big.txt: 42%, 4.20 GB of 10.00 GB, 210.0 MB/s, 28 s left"},
      // 100% only once the whole file is read.
      {"f", 999999, 1000000, 1e6, " Reading f: 99%, 1000.0 kB of 1.0 MB, 1.0 MB/s, 1 s left"},
      // A file that grew while it was read does not go past 100%.
      {"f", 1200, 1000, 500, " Reading f: 100%, 1.2 kB of 1.0 kB, 500 B/s"},
      // The time left, rounded up: minutes past a minute, hours past an hour.
      {"f", 0, 90000000, 1e6, " Reading f: 0%, 0 B of 90.0 MB, 1.0 MB/s, 2 min left"},
      {"f", 0, 7250000000, 1e6, " Reading f: 0%, 0 B of 7.25 GB, 1.0 MB/s, 2 h 1 min left"},
      // No total (not a plain file), no rate yet.
      {"fifo", 5000000, 0, -1, " Reading fifo: 5.0 MB"},
      // Control characters in a name would move the cursor.
      {"a\nb\x1b[2J", 10, 100, -1, " Reading a?b?[2J: 10%, 10 B of 100 B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progress_text(c.name, c.read, c.total, c.rate), c.text) << c.name;
  }
}

TEST(ProgressText, LongNameKeepsItsEndingWithinTheLine) {
  const std::string dir(100, 'd');
  const std::string text = progress_text(dir + "/flows-2023.txt", 500, 1000, 1e6);
  EXPECT_EQ(text.size(), DEFAULT_COLUMNS - 1);
  EXPECT_EQ(text.rfind(" Reading ...", 0), 0U);
  EXPECT_NE(text.find("dd/flows-2023.txt: 50%, 500 B of 1.0 kB, 1.0 MB/s"), std::string::npos);
  // The ending does not start inside a character of two bytes.
  std::string accented;
  for (int i = 0; i < 60; ++i) accented += "\xc3\xa9";         // e acute
  const std::string cut = progress_text(accented, 10, 0, -1);  // a cut at an odd byte
  EXPECT_LE(cut.size(), DEFAULT_COLUMNS - 1);
  const std::size_t after_dots = cut.find("...") + 3;
  EXPECT_EQ(cut.substr(after_dots, 2), "\xc3\xa9");
  // Figures far beyond any disk leave the name no room, and nothing breaks.
  const std::string huge = progress_text(dir, UINT64_MAX, UINT64_MAX, 1e300);
  EXPECT_NE(huge.find("100%"), std::string::npos) << huge;
}

TEST(ProgressText, ANarrowTerminalGivesUpTheRateThenTheAmountsThenTheTimeBeforeTheName) {
  struct Case {
    std::size_t columns;
    std::string text;
  };
  const Case cases[] = {
      {0, " Reading samples.txt: 22%, 220.0 kB of 1.0 MB, 1.0 MB/s, 1 s left"},  // width: 80
      {66, " Reading samples.txt: 22%, 220.0 kB of 1.0 MB, 1.0 MB/s, 1 s left"},
      {65, " Reading samples.txt: 22%, 220.0 kB of 1.0 MB, 1 s left"},
      {56, " Reading samples.txt: 22%, 220.0 kB of 1.0 MB, 1 s left"},
      {55, " Reading samples.txt: 22%, 1 s left"},
      {36, " Reading samples.txt: 22%, 1 s left"},
      {35, " Reading samples.txt: 22%"},
      {26, " Reading samples.txt: 22%"},
      {25, " Reading samples.txt: 22"},
      {10, " Reading "},
      {1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progress_text("samples.txt", 220000, 1000000, 1e6, c.columns), c.text) << c.columns;
  }
  // A long name keeps a readable ending beside the share.
  EXPECT_EQ(progress_text("/data/2023/flows-of-every-site.txt", 220000, 1000000, 1e6, 40),
            " Reading ...ery-site.txt: 22%, 1 s left");
  EXPECT_EQ(progress_text("/data/2023/flows-of-every-site.txt", 220000, 1000000, 1e6, 35),
            " Reading ...of-every-site.txt: 22%");
}

TEST(ProgressText, NeverReachesTheLastColumnNorCutsACharacter) {
  std::string accented =
      "d\xc3\xa9"
      "bits-";  // "debits" with an e acute
  for (int i = 0; i < 10; ++i) accented += "\xc3\xa9";
  for (std::size_t columns = 1; columns <= 100; ++columns) {
    for (const std::uint64_t total : {std::uint64_t{0}, std::uint64_t{5000000000}}) {
      const std::string text = progress_text(accented, 4200000000, total, 2.1e8, columns);
      EXPECT_LT(text.size(), columns) << text;
      ASSERT_FALSE(text.empty() && columns > 10) << columns;
      if (text.empty()) continue;
      // The last byte ends a character: it is no lead byte, and a byte
      // that continues one closes a complete sequence.
      std::size_t start = text.size() - 1;
      while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
      const auto lead = static_cast<unsigned char>(text[start]);
      const std::size_t length = lead < 0x80 ? 1 : lead >= 0xE0 ? 3 : 2;
      EXPECT_EQ(text.size() - start, length) << columns << ": " << text;
    }
  }
}

class ScanProgressTest : public ::testing::Test {
 protected:
  Time now{};
  std::ostringstream err;
  ScanProgress progress{"flows.txt", 1000000, 100, err, ProgressTiming{}, [this] { return now; }};

  void at(int ms, std::uint64_t bytes) {
    now = Time{} + milliseconds(ms);
    progress.bytes_read(bytes);
  }
};

TEST_F(ScanProgressTest, ShownOnlyAfterTheDelayAndRedrawnAFewTimesASecond) {
  at(100, 200000);
  at(499, 300000);
  EXPECT_EQ(err.str(), "");  // a short scan shows nothing
  at(500, 400000);
  // The rate leaves out the 100 bytes read before the scan.
  EXPECT_EQ(err.str(), "\r Reading flows.txt: 40%, 400.0 kB of 1.0 MB, 799.8 kB/s, 1 s left");
  err.str("");
  at(600, 500000);
  at(749, 600000);
  EXPECT_EQ(err.str(), "");  // too soon for a redraw
  at(750, 700000);
  EXPECT_EQ(err.str(), "\r Reading flows.txt: 70%, 700.0 kB of 1.0 MB, 933.2 kB/s, 1 s left");
  // A shorter line covers the end of the longer one before it.
  err.str("");
  at(1000, 1000100);
  EXPECT_EQ(err.str(),
            "\r Reading flows.txt: 100%, 1.0 MB of 1.0 MB, 1.0 MB/s" + std::string(13, ' '));
}

TEST_F(ScanProgressTest, WipedOnceWhenShownAndNeverWhenNot) {
  progress.wipe();
  EXPECT_EQ(err.str(), "");
  at(1000, 500000);
  err.str("");
  progress.wipe();
  progress.wipe();
  const std::string wiped = "\r" + std::string(65, ' ') + "\r";
  EXPECT_EQ(err.str(), wiped);
  // Redrawn after a wipe at the next refill that is due.
  at(1100, 600000);
  EXPECT_EQ(err.str(), wiped);
  at(1300, 700000);
  EXPECT_NE(err.str().find("70%"), std::string::npos);
}

TEST(ScanProgress, FollowsTheTerminalWhenItIsMadeNarrower) {
  Time now{};
  std::size_t columns = 80;
  std::ostringstream err;
  ScanProgress progress{
      "flows.txt", 1000000, 0, err, ProgressTiming{}, [&] { return now; }, [&] { return columns; }};
  now = Time{} + milliseconds(1000);
  progress.bytes_read(400000);
  const std::string wide = "\r Reading flows.txt: 40%, 400.0 kB of 1.0 MB, 400.0 kB/s, 2 s left";
  EXPECT_EQ(err.str(), wide);
  // The blanks that cover the wider line stop short of the new last column.
  columns = 30;
  err.str("");
  now += milliseconds(1000);
  progress.bytes_read(500000);
  EXPECT_EQ(err.str(), "\r Reading flows.txt: 50%" + std::string(29 - 23, ' '));
  columns = 20;
  err.str("");
  progress.wipe();
  EXPECT_EQ(err.str(), "\r" + std::string(19, ' ') + "\r");
}

TEST_F(ScanProgressTest, AFailedWriteStopsTheLineAndLeavesTheStreamUsable) {
  err.setstate(std::ios::badbit);
  at(1000, 500000);
  EXPECT_TRUE(err.good());
  at(2000, 600000);
  progress.wipe();
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace teklind

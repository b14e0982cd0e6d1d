/*
 * Checks how READ_SETTINGS turns the date line of settings.fig into the shared date_order and a
 * count of bad lines, and which codes it returns when the file is missing or unreadable. SetUp
 * clears shared state once per test, but the cases reuse it, so rows such as "the date = ..."
 * expecting 0 after a MONTH_FIRST row show that each call resets date_order itself.
 */
#include "files/readset.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "files/slots.h"
#include "support/shared_state.h"
#include "support/temp_dir.h"
#include "text/dateorder.h"

namespace teklind {
namespace {

class ReadSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::reset_shared_state(); }
  testing::TempDir dir_;
};

TEST_F(ReadSettingsTest, DateLines) {
  struct Case {
    const char* content;
    std::int32_t order;
    std::int32_t bad;
  };
  const Case cases[] = {
      {"date = dd/mm/yyyy\n", DAY_FIRST, 0},
      {"DATE=MM-DD-YY\n", MONTH_FIRST, 0},
      {"date = dd.mm", DAY_FIRST, 0},
      {"date = ddmmyyyy\n", 0, 1},
      {"dateformat=mm/dd/yyyy\n", MONTH_FIRST, 0},
      {"the date = dd/mm/yyyy\n", 0, 0},
      {"=date dd/mm/yyyy\n", 0, 0},
      {"", 0, 0},
      {"# comment line\nunits=metric\n\n   date   =   dd/mm/yyyy\r\n", DAY_FIRST, 0},
      {"date=mm/dd/yyyy\ndate=dd/mm/yyyy\n", DAY_FIRST, 0},
      {"date=xx/yy\ndate=dd/mm/yyyy\n", DAY_FIRST, 1},
      {"date=dd/mm/yyyy\ndat=mm/dd\n", DAY_FIRST, 0},
      // Only the first 40 characters of a value count: here the value is
      // blank within them.
      {"date=                                         dd/mm/yyyy\n", 0, 1},
  };
  for (const Case& c : cases) {
    dir_.write("settings.fig", c.content);
    // Seeding -1 shows that READ_SETTINGS always writes the count, even as 0.
    std::int32_t bad = -1;
    EXPECT_EQ(READ_SETTINGS(bad), 0) << c.content;
    EXPECT_EQ(date_order, c.order) << c.content;
    EXPECT_EQ(bad, c.bad) << c.content;
    // Getting FIRST_SLOT back from FIND_FREE_SLOT proves that settings.fig was closed after each
    // read.
    EXPECT_EQ(FIND_FREE_SLOT(), FIRST_SLOT) << "settings.fig left open";
  }
}

TEST_F(ReadSettingsTest, MissingAndUnreadable) {
  std::int32_t bad = 0;
  EXPECT_EQ(READ_SETTINGS(bad), SETTINGS_NOT_FOUND);
  std::filesystem::create_directory(dir_.path() / "settings.fig");
  // A directory under the settings name exists but cannot be read, which is told apart from a
  // missing file by the return code.
  EXPECT_EQ(READ_SETTINGS(bad), SETTINGS_READ_ERROR);
  EXPECT_EQ(FIND_FREE_SLOT(), FIRST_SLOT);
}

}  // namespace
}  // namespace teklind

#include "driver/volfile.h"

#include <gtest/gtest.h>

#include "timevol/volint.h"

namespace teklind {
namespace {

TEST(VolumeFile, ResultWordsFollowTheThresholds) {
  struct Case {
    double result;
    const char* text;
  };
  const Case cases[] = {
      {NO_USABLE_SAMPLES, "no_useable_samples"},
      {NOT_IN_SITE_SAMPLE_FILE, "not_in_site_sample_file"},
      {FIRST_TIME_TOO_EARLY, "first_date/time_too_early"},
      {FIRST_TIME_TOO_LATE, "first_date/time_too_late"},
      {SECOND_TIME_TOO_LATE, "second_date/time_too_late"},
      {-1e38, "no_useable_samples"},
      {-7.5e37, "not_in_site_sample_file"},
      {-6e37, "first_date/time_too_early"},
      {-3.5e37, "second_date/time_too_late"},
      {-2.9e37, "-2.9000000E+37"},
      {0.0, "  0.000000"},
      {8.75, "  8.750000"},
  };
  for (const Case& c : cases) {
    const std::string text = result_text(c.result);
    ASSERT_EQ(text.size(), 30u);
    EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), c.text) << c.result;
  }
}

TEST(VolumeFile, FieldsStandAtTheirColumns) {
  Request request;
  request.site = "B12";
  request.first_date_text = "1/3/2001";
  request.first_time_text = "06:00:00";
  request.second_date_text = "02/03/2001";
  request.second_time_text = "18:00";
  request.result = 8.75;
  const std::string line = volume_line(request);
  ASSERT_EQ(line.size(), 89u);
  //                  1         2         3         4         5         6
  //         1234567890123456789012345678901234567890123456789012345678901234
  EXPECT_EQ(line, " B12       1/3/2001    06:00:00    02/03/2001  18:00        "
                  " 8.750000                    ");

  request.site = "ABCDEFGHIJ";
  request.result = NOT_IN_SITE_SAMPLE_FILE;
  const std::string full = volume_line(request);
  EXPECT_EQ(full.substr(0, 12), " ABCDEFGHIJ1");
  EXPECT_EQ(full.substr(59), "not_in_site_sample_file       ");
}

}  // namespace
}  // namespace teklind

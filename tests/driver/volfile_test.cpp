/*
 * Tests the volume file writers. result_text is checked to give a 30-character field holding a
 * flag word or a number. volume_line places a request's fields at fixed columns. csv_row writes
 * the same request as a row with ISO times, an optional offset and unit conversion.
 * shortest_decimal must read back to the same double, and volume_form_named matches form names.
 */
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
  // Each flag word covers a band of values. -3.5e37 still reads second_date/time_too_late, while
  // -2.9e37 falls through to a number, printed in exponent form.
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
    // Trailing spaces are stripped before comparing, so this checks the left-aligned text while
    // the size check pins the field to 30 characters.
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
  // 89 is 59 columns of site, dates and times plus the 30-character result field that the later
  // tests cut out with substr(59).
  ASSERT_EQ(line.size(), 89u);
  //                  1         2         3         4         5         6
  //         1234567890123456789012345678901234567890123456789012345678901234
  EXPECT_EQ(line,
            " B12       1/3/2001    06:00:00    02/03/2001  18:00        "
            " 8.750000                    ");

  // A ten-character site fills its whole field, so the first date follows with no gap, as the '1'
  // at column 12 shows.
  request.site = "ABCDEFGHIJ";
  request.result = NOT_IN_SITE_SAMPLE_FILE;
  const std::string full = volume_line(request);
  EXPECT_EQ(full.substr(0, 12), " ABCDEFGHIJ1");
  EXPECT_EQ(full.substr(59), "not_in_site_sample_file       ");
}

}  // namespace
}  // namespace teklind

namespace teklind {
namespace {

Request csv_request(const char* site, double result) {
  Request request;
  request.site = site;
  request.first_day = 19417;  // 1 March 2023
  // 21600 seconds is 06:00:00 and the second time's 64800 seconds is 18:00:00, matching the times
  // in the expected rows.
  request.first_seconds = 21600;
  request.second_day = 19418;
  request.second_seconds = 64800;
  request.result = result;
  return request;
}

TEST(VolumeFile, CsvRowsHoldTheVolumeOrTheWord) {
  struct Case {
    const char* site;
    double result;
    VolumeFileForm form;
    const char* row;
  };
  // -18000 seconds is five hours, shown as a -05:00 suffix on each time while the clock times stay
  // as they are.
  const VolumeFileForm zoned{.form = VolumeForm::csv, .offset_seconds = -18000};
  // 87120 cubic feet come out as 2, a factor of 1/43560. The -2.9e37 row shows that a value beyond
  // the flag bands is converted like any number.
  const VolumeFileForm in_acre_feet{
      .form = VolumeForm::csv,
      .conversion = volume_conversion(VolumeUnit::cubic_feet, VolumeUnit::acre_feet)};
  const Case cases[] = {
      {"B12", 8.75, {}, "B12,2023-03-01T06:00:00,2023-03-02T18:00:00,8.75,ok"},
      {"B12",
       1299227.4000000004,
       {},
       "B12,2023-03-01T06:00:00,2023-03-02T18:00:00,1299227.4000000004,ok"},
      {"B12", -0.5, zoned, "B12,2023-03-01T06:00:00-05:00,2023-03-02T18:00:00-05:00,-0.5,ok"},
      {"B12", 87120, in_acre_feet, "B12,2023-03-01T06:00:00,2023-03-02T18:00:00,2,ok"},
      {"B12",
       NOT_IN_SITE_SAMPLE_FILE,
       {},
       "B12,2023-03-01T06:00:00,2023-03-02T18:00:00,,not_in_site_sample_file"},
      // A conversion never turns a word into a number, nor a number into
      // a word.
      {"B12", SECOND_TIME_TOO_LATE, in_acre_feet,
       "B12,2023-03-01T06:00:00,2023-03-02T18:00:00,,second_date/time_too_late"},
      {"B12", -2.9e37, in_acre_feet,
       "B12,2023-03-01T06:00:00,2023-03-02T18:00:00,-6.657483930211203e+32,ok"},
      {"A\"B", 1, {}, "\"A\"\"B\",2023-03-01T06:00:00,2023-03-02T18:00:00,1,ok"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(csv_row(csv_request(c.site, c.result), c.form), c.row);
  }
}

TEST(VolumeFile, ShortestDecimalReadsBackToTheSameDouble) {
  // Walk the doubles from 1e-3 to 1e15 in uneven steps, including the
  // sums that are never written exactly in a few digits.
  for (double v = 1e-3; v < 1e15; v = v * 1.37 + 0.1) {
    const std::string text = shortest_decimal(v);
    // The text must parse back with std::stod to exactly the same double, not merely a close one.
    ASSERT_EQ(std::stod(text), v) << text;
    // At most 17 significant digits, the most a double ever needs.
    std::size_t digits = 0;
    for (const char c : text.substr(0, text.find('e'))) digits += c >= '0' && c <= '9';
    // For values below 1 the leading zeros after the point count as digits, so up to four more are
    // allowed.
    EXPECT_LE(digits, 17u + (v < 1 ? 4 : 0)) << text;
  }
  EXPECT_EQ(shortest_decimal(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(shortest_decimal(378410520.0), "378410520");
  EXPECT_EQ(shortest_decimal(1e22), "1e+22");
}

TEST(VolumeFile, FixedLinesInReportedUnits) {
  // 43560 cubic feet is one acre-foot. Unconverted, the field shows 43560.00; converted, it shows
  // 1.000000, with fewer decimals as the integer part grows.
  Request request = csv_request("B12", 43560);
  const VolumeFileForm in_acre_feet{
      .conversion = volume_conversion(VolumeUnit::cubic_feet, VolumeUnit::acre_feet)};
  request.first_date_text = "01/03/2023";
  EXPECT_EQ(volume_line(request).substr(59), "  43560.00                    ");
  EXPECT_EQ(volume_line(request, in_acre_feet).substr(59), "  1.000000                    ");
  // A flag value is written as its word even when a conversion is given.
  request.result = FIRST_TIME_TOO_LATE;
  EXPECT_EQ(volume_line(request, in_acre_feet).substr(59), "first_date/time_too_late      ");
  EXPECT_EQ(volume_form_named("CSV"), VolumeForm::csv);
  EXPECT_EQ(volume_form_named("fixed"), VolumeForm::fixed);
  EXPECT_EQ(volume_form_named("csv2"), std::nullopt);
}

}  // namespace
}  // namespace teklind

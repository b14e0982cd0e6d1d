/*
 * Checks zone_of_code, which takes only fixed letter codes in any case, and read_zone, which also
 * takes Z and signed offsets. Also checks standard_time and the text zone_text shows.
 */
#include "timevol/zones.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace teklind {
namespace {

TEST(ZoneOfCode, Table) {
  struct Case {
    const char* code;
    std::int32_t hours;
    const char* standard;
  };
  const Case cases[] = {
      {"EST", -5, "EST"},   {"EDT", -4, "EST"},   {"CST", -6, "CST"},  {"CDT", -5, "CST"},
      {"MST", -7, "MST"},   {"MDT", -6, "MST"},   {"PST", -8, "PST"},  {"PDT", -7, "PST"},
      {"AKST", -9, "AKST"}, {"AKDT", -8, "AKST"}, {"HST", -10, "HST"}, {"UTC", 0, "UTC"},
      {"GMT", 0, "GMT"},    {"mdt", -6, "MST"},
  };
  for (const Case& c : cases) {
    const std::optional<Zone> zone = zone_of_code(c.code);
    ASSERT_TRUE(zone) << c.code;
    EXPECT_EQ(zone->minutes, c.hours * 60) << c.code;
    const Zone standard = standard_time(*zone);
    EXPECT_EQ(standard.code, c.standard) << c.code;
    // A daylight code maps to its standard code's entry: EDT at -240 minutes becomes EST, which
    // looks up to -300.
    EXPECT_EQ(standard.minutes, zone_of_code(c.standard)->minutes) << c.code;
  }
  for (const char* unknown : {"", "ES", "ESTX", "AST", "CET", "-05:00"}) {
    EXPECT_FALSE(zone_of_code(unknown)) << unknown;
  }
}

TEST(ReadZone, CodesOffsetsAndUtc) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> minutes;
    const char* shown;  // as the run tells it
  };
  // Offsets need a sign and two-digit hours, with minutes after a colon, run on, or left out;
  // -0330 is -(3*60 + 30) = -210. A zero offset shows as UTC, with any other code named in
  // parentheses.
  const Case cases[] = {
      {"UTC", 0, "UTC"},
      {"utc", 0, "UTC"},
      {"Z", 0, "UTC"},
      {"GMT", 0, "UTC (GMT)"},
      {"MST", -420, "UTC-07:00 (MST)"},
      {"EDT", -240, "UTC-04:00 (EDT)"},
      {"+12:00", 720, "UTC+12:00"},
      {"-0330", -210, "UTC-03:30"},
      {"+05", 300, "UTC+05:00"},
      {"+00:00", 0, "UTC"},
      {"12:00", std::nullopt, ""},
      {"+25:00", std::nullopt, ""},
      {"+5", std::nullopt, ""},
      {"+05:00:00", std::nullopt, ""},
      {"Mars", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const std::optional<Zone> zone = read_zone(c.text);
    // Presence is asserted first, so a refused text never reaches the dereference below.
    ASSERT_EQ(zone.has_value(), c.minutes.has_value()) << c.text;
    if (!zone) continue;
    EXPECT_EQ(zone->minutes, *c.minutes) << c.text;
    EXPECT_EQ(zone_text(*zone), c.shown) << c.text;
  }
}

}  // namespace
}  // namespace teklind

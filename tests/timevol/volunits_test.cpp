/*
 * Checks volume_conversion(from, to).apply against exact products of the unit constants, the flow
 * and volume name lookups in both directions, and the time factor and volume unit each flow unit
 * carries. Each case table is walked in a loop, and the failure message names the input that
 * broke.
 */
#include "timevol/volunits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace teklind {
namespace {

// The conversions against the exact constants, each written here as the
// literal its source gives: the international foot (0.3048 m), 1 ft3 =
// 0.028316846592 m3, 1 acre-ft = 43 560 ft3 = 1233.48183754752 m3. Every
// expected value is the double nearest the exact product, so each
// conversion must land within one rounding of it.
TEST(VolumeUnits, ConversionsFollowTheExactConstants) {
  using enum VolumeUnit;
  struct Case {
    double volume;
    VolumeUnit from;
    VolumeUnit to;
    double expected;
  };
  const Case cases[] = {
      {1, cubic_feet, cubic_metres, 0.028316846592},
      {1, acre_feet, cubic_metres, 1233.48183754752},
      {1, acre_feet, cubic_feet, 43560},
      {43560, cubic_feet, acre_feet, 1},
      {1e6, cubic_feet, acre_feet, 1e6 / 43560},
      {1233.48183754752, cubic_metres, acre_feet, 1},
      {1, cubic_metres, cubic_feet, 35.31466672148859},  // 1 / 0.028316846592
      {1, megalitres, cubic_metres, 1000},
      {1, megalitres, litres, 1e6},
      {2.5, litres, cubic_metres, 0.0025},
      {1, acre_feet, megalitres, 1.23348183754752},
      {1, megalitres, acre_feet, 0.8107131937899126},  // 1000 / 1233.48183754752
      {1, cubic_feet, litres, 28.316846592},
      {-3.5, cubic_feet, cubic_feet, -3.5},
      {0, acre_feet, litres, 0},
  };
  for (const Case& c : cases) {
    const double converted = volume_conversion(c.from, c.to).apply(c.volume);
    // The tolerance is relative: 2.3e-16 is just above 2^-52 (about 2.22e-16), so one rounding at
    // most. For an expected 0, as in the last case, the tolerance is 0 and the result must be
    // exactly 0.
    EXPECT_NEAR(converted, c.expected, std::abs(c.expected) * 2.3e-16)
        << c.volume << " " << volume_unit_name(c.from) << " in " << volume_unit_name(c.to);
  }
  // Whole-number factors and their inverses round once: exactly as the
  // product or quotient of the two numbers.
  EXPECT_EQ(volume_conversion(cubic_feet, acre_feet).apply(1e6), 1e6 / 43560);
  // Compared with EXPECT_EQ, not EXPECT_NEAR: the result must be the single rounded product 0.1 *
  // 1000.
  EXPECT_EQ(volume_conversion(cubic_metres, litres).apply(0.1), 0.1 * 1000);
  // Going to the larger unit divides by the whole factor, so 7 litres must be exactly 7 / 1e6
  // megalitres.
  EXPECT_EQ(volume_conversion(litres, megalitres).apply(7), 7 / 1e6);
}

// Flow names match without regard to case (CFS, ML/D), yet ml/d and mL/d are refused, so
// megalitres need a capital M. Volume names take l and L but refuse ml. Names are not trimmed, and
// Acre-Ft matches while acre-feet does not.
TEST(VolumeUnits, NamesAndTheTimeAFlowUnitCarries) {
  struct Case {
    const char* name;
    std::optional<FlowUnit> flow;
    std::optional<VolumeUnit> volume;
  };
  const Case cases[] = {
      {"cfs", FlowUnit::cfs, std::nullopt},
      {"CFS", FlowUnit::cfs, std::nullopt},
      {"m3/s", FlowUnit::cubic_metres_per_second, std::nullopt},
      {"L/s", FlowUnit::litres_per_second, std::nullopt},
      {"ML/d", FlowUnit::megalitres_per_day, std::nullopt},
      {"ML/D", FlowUnit::megalitres_per_day, std::nullopt},
      {"ml/d", std::nullopt, std::nullopt},  // millilitres
      {"mL/d", std::nullopt, std::nullopt},
      {"ML", std::nullopt, VolumeUnit::megalitres},
      {"ml", std::nullopt, std::nullopt},
      {"ft3", std::nullopt, VolumeUnit::cubic_feet},
      {"Acre-Ft", std::nullopt, VolumeUnit::acre_feet},
      {"m3", std::nullopt, VolumeUnit::cubic_metres},
      {"l", std::nullopt, VolumeUnit::litres},
      {"L", std::nullopt, VolumeUnit::litres},
      {"", std::nullopt, std::nullopt},
      {"cfs ", std::nullopt, std::nullopt},
      {"acre-feet", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(flow_unit_named(c.name), c.flow) << c.name;
    EXPECT_EQ(volume_unit_named(c.name), c.volume) << c.name;
  }
  // The factor turns a per-second rate into a daily volume: 86400 seconds in a day, and 1 for
  // ML/d, which is already per day.
  struct Flow {
    FlowUnit unit;
    std::int32_t factor;
    VolumeUnit volume;
  };
  const Flow flows[] = {
      {FlowUnit::cfs, 86400, VolumeUnit::cubic_feet},
      {FlowUnit::cubic_metres_per_second, 86400, VolumeUnit::cubic_metres},
      {FlowUnit::litres_per_second, 86400, VolumeUnit::litres},
      {FlowUnit::megalitres_per_day, 1, VolumeUnit::megalitres},
  };
  for (const Flow& f : flows) {
    // Every name a unit gives must read back as the same unit.
    EXPECT_EQ(flow_unit_named(flow_unit_name(f.unit)), f.unit);
    EXPECT_EQ(flow_time_factor(f.unit), f.factor) << flow_unit_name(f.unit);
    EXPECT_EQ(volume_of_flow(f.unit), f.volume) << flow_unit_name(f.unit);
    EXPECT_EQ(volume_unit_named(volume_unit_name(f.volume)), f.volume);
  }
}

}  // namespace
}  // namespace teklind

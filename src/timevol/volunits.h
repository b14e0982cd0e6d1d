// The units flows are measured in and volumes are reported in, and the
// exact factors between volume units.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace teklind {

// What a flow rate is measured in. A flow unit carries its time unit: the
// volume of a flow in cfs over seconds is in cubic feet.
enum class FlowUnit { cfs, cubic_metres_per_second, litres_per_second, megalitres_per_day };

enum class VolumeUnit { cubic_feet, cubic_metres, acre_feet, megalitres, litres };

// The names users write: "cfs", "m3/s", "l/s", "ML/d"; "ft3", "m3",
// "acre-ft", "ML", "l". Letter case does not matter, except that a
// megalitre is written with a capital M, since "ml" would be millilitres.
// None for any other text.
[[nodiscard]] std::optional<FlowUnit> flow_unit_named(std::string_view name);
[[nodiscard]] std::optional<VolumeUnit> volume_unit_named(std::string_view name);

[[nodiscard]] std::string_view flow_unit_name(FlowUnit unit);
[[nodiscard]] std::string_view volume_unit_name(VolumeUnit unit);

// The flow unit's time unit as the number of them in one day: 86400 for a
// flow per second, 1 for a flow per day.
[[nodiscard]] std::int32_t flow_time_factor(FlowUnit unit);

// The unit of a flow in `unit` integrated over its own time unit.
[[nodiscard]] VolumeUnit volume_of_flow(FlowUnit unit);

// From one volume unit to another: a volume times `multiply`, divided by
// `divide`, both whole numbers reduced by their common divisor, so that a
// factor that is a whole number or its inverse (acre-feet from cubic feet,
// litres from cubic metres) rounds once, as an exact product or quotient.
struct VolumeConversion {
  double multiply = 1;
  double divide = 1;
  [[nodiscard]] double apply(double volume) const { return volume * multiply / divide; }
};

[[nodiscard]] VolumeConversion volume_conversion(VolumeUnit from, VolumeUnit to);

}  // namespace teklind

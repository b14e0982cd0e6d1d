#include "timevol/volunits.h"

#include <array>
#include <numeric>

namespace teklind {

namespace {

// Every volume unit as a whole number of 10^-12 m^3 (a cube of a tenth of a
// millimetre): all of them are whole there, and all below 2^53, so each is
// held exactly in a double and the factor between two units is a ratio of
// whole numbers.
//
// The foot is the international foot of the 1959 agreement on the yard and
// the pound: 0.3048 m exactly, so 1 ft^3 = 0.3048^3 m^3 = 0.028316846592 m^3.
// (The US survey foot, 1200/3937 m, differs from it in the sixth digit and
// is not used.) An acre-foot is an acre, 43 560 ft^2, one foot deep:
// 43 560 ft^3 = 1233.48183754752 m^3. A litre is 10^-3 m^3, a megalitre
// 10^3 m^3.
constexpr std::int64_t CUBIC_METRE = 1'000'000'000'000;
constexpr std::int64_t CUBIC_FOOT = 28'316'846'592;
constexpr std::int64_t ACRE_FOOT = 43'560 * CUBIC_FOOT;
constexpr std::int64_t LITRE = CUBIC_METRE / 1'000;
constexpr std::int64_t MEGALITRE = CUBIC_METRE * 1'000;

static_assert(ACRE_FOOT == 1'233'481'837'547'520);
static_assert(MEGALITRE < (std::int64_t{1} << 53) && ACRE_FOOT < (std::int64_t{1} << 53));

struct VolumeUnitRow {
  VolumeUnit unit;
  std::string_view name;
  std::int64_t size;  // in 10^-12 m^3
};

constexpr std::array<VolumeUnitRow, 5> VOLUME_UNITS{{
    {VolumeUnit::cubic_feet, "ft3", CUBIC_FOOT},
    {VolumeUnit::cubic_metres, "m3", CUBIC_METRE},
    {VolumeUnit::acre_feet, "acre-ft", ACRE_FOOT},
    {VolumeUnit::megalitres, "ML", MEGALITRE},
    {VolumeUnit::litres, "l", LITRE},
}};

struct FlowUnitRow {
  FlowUnit unit;
  std::string_view name;
  std::int32_t time_factor;  // time units in one day
  VolumeUnit volume;
};

constexpr std::array<FlowUnitRow, 4> FLOW_UNITS{{
    {FlowUnit::cfs, "cfs", 86400, VolumeUnit::cubic_feet},
    {FlowUnit::cubic_metres_per_second, "m3/s", 86400, VolumeUnit::cubic_metres},
    {FlowUnit::litres_per_second, "l/s", 86400, VolumeUnit::litres},
    {FlowUnit::megalitres_per_day, "ML/d", 1, VolumeUnit::megalitres},
}};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal but for letter case; a capital M (mega) must stay a capital.
bool same_name(std::string_view given, std::string_view name) {
  if (given.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == 'M' ? given[i] != 'M' : lower(given[i]) != lower(name[i])) return false;
  }
  return true;
}

const VolumeUnitRow& row_of(VolumeUnit unit) {
  for (const VolumeUnitRow& row : VOLUME_UNITS) {
    if (row.unit == unit) return row;
  }
  return VOLUME_UNITS[0];
}

const FlowUnitRow& row_of(FlowUnit unit) {
  for (const FlowUnitRow& row : FLOW_UNITS) {
    if (row.unit == unit) return row;
  }
  return FLOW_UNITS[0];
}

}  // namespace

std::optional<FlowUnit> flow_unit_named(std::string_view name) {
  for (const FlowUnitRow& row : FLOW_UNITS) {
    if (same_name(name, row.name)) return row.unit;
  }
  return std::nullopt;
}

std::optional<VolumeUnit> volume_unit_named(std::string_view name) {
  for (const VolumeUnitRow& row : VOLUME_UNITS) {
    if (same_name(name, row.name)) return row.unit;
  }
  return std::nullopt;
}

std::string_view flow_unit_name(FlowUnit unit) { return row_of(unit).name; }
std::string_view volume_unit_name(VolumeUnit unit) { return row_of(unit).name; }
std::int32_t flow_time_factor(FlowUnit unit) { return row_of(unit).time_factor; }
VolumeUnit volume_of_flow(FlowUnit unit) { return row_of(unit).volume; }

VolumeConversion volume_conversion(VolumeUnit from, VolumeUnit to) {
  const std::int64_t from_size = row_of(from).size;
  const std::int64_t to_size = row_of(to).size;
  const std::int64_t common = std::gcd(from_size, to_size);
  return {static_cast<double>(from_size / common), static_cast<double>(to_size / common)};
}

}  // namespace teklind

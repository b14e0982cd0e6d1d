// Volume of flow between two date/times from a site's flow-rate samples,
// the flow taken to vary linearly between neighbouring samples.
#pragma once

#include <cstdint>

namespace teklind {

// Results that say why no volume could be calculated. Each is far below any
// real volume and held as its single-precision rounding.
inline constexpr double FIRST_TIME_TOO_EARLY = static_cast<double>(-5.1e37f);
inline constexpr double FIRST_TIME_TOO_LATE = static_cast<double>(-4.1e37f);
inline constexpr double SECOND_TIME_TOO_LATE = static_cast<double>(-3.1e37f);

// The samples of one site group: parallel columns in file order.
struct SampleColumns {
  std::int32_t n = 0;
  const std::int32_t* days = nullptr;
  const std::int32_t* seconds = nullptr;
  const double* flows = nullptr;
  // The caller found the samples in non-decreasing time order (see
  // samples_in_time_order); the head interval may then be found by bisection.
  bool in_time_order = false;
};

// True when no sample is earlier than the one before it.
[[nodiscard]] bool samples_in_time_order(std::int32_t n, const std::int32_t* days,
                                         const std::int32_t* seconds);

// Integrates the flow from (day1, sec1) to (day2, sec2) and sets result to
// the volume in flow units × flow time units (factor: flow time units per
// day), or to one of the sentinels above. Returns 1, result untouched, when
// the samples around an end of the interval have a zero or negative spacing.
// No samples at all (n < 1) is a call error.
[[nodiscard]] std::int32_t VOLINT(const SampleColumns& samples, std::int32_t day1,
                                  std::int32_t sec1, std::int32_t day2, std::int32_t sec2,
                                  double& result, double factor);

}  // namespace teklind

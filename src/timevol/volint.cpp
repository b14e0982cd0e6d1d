#include "timevol/volint.h"

#include "text/runend.h"

// Volumes are compared across runs to the last printed digit, so every
// product and sum below is rounded to double where it is written: no fused
// multiply-add may merge two of them, whatever the target machine offers.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace teklind {

namespace {

// A point in time: Day number and Seconds of day.
struct Point {
  std::int32_t day;
  std::int32_t seconds;
};

constexpr bool before(Point a, Point b) {
  return a.day < b.day || (a.day == b.day && a.seconds < b.seconds);
}

// Seconds from a to b. The differences are exact in 64 bits (32 bits could
// overflow for Day numbers far apart) and exactly representable as doubles,
// so for every pair of Day numbers the program produces this is the same as
// the 32-bit differences converted to double.
inline double length(Point a, Point b) {
  const double days = static_cast<double>(std::int64_t{b.day} - a.day);
  const double secs = static_cast<double>(std::int64_t{b.seconds} - a.seconds);
  return days * 86400.0 + secs;
}

}  // namespace

bool samples_in_time_order(std::int32_t n, const std::int32_t* days, const std::int32_t* seconds) {
  // Checked in stretches without a branch per sample, which the compiler
  // can turn into vector instructions: every group of a file is checked.
  constexpr std::int32_t STRETCH = 256;
  for (std::int32_t k = 1; k < n;) {
    const std::int32_t stop = n - k > STRETCH ? k + STRETCH : n;
    int disorder = 0;
    for (; k < stop; ++k) {
      disorder |=
          static_cast<int>(days[k] < days[k - 1]) | (static_cast<int>(days[k] == days[k - 1]) &
                                                     static_cast<int>(seconds[k] < seconds[k - 1]));
    }
    if (disorder != 0) return false;
  }
  return true;
}

std::int32_t VOLINT(const SampleColumns& samples, std::int32_t day1, std::int32_t sec1,
                    std::int32_t day2, std::int32_t sec2, double& result, double factor) {
  const std::int32_t n = samples.n;
  // The scan never integrates a site without samples.
  if (n < 1) REPORT_CALL_ERROR("VOLINT");
  const std::int32_t* const days = samples.days;
  const std::int32_t* const secs = samples.seconds;
  const double* const q = samples.flows;
  // Sample k (1-based, as the file's samples are counted) is index k - 1.
  auto sample = [&](std::int32_t k) { return Point{days[k - 1], secs[k - 1]}; };
  const Point p1{day1, sec1};
  const Point p2{day2, sec2};

  if (before(p1, sample(1))) {
    result = FIRST_TIME_TOO_EARLY;
    return 0;
  }
  if (before(sample(n), p1)) {
    result = FIRST_TIME_TOO_LATE;
    return 0;
  }
  if (before(sample(n), p2)) {
    result = SECOND_TIME_TOO_LATE;
    return 0;
  }
  // One sample, both times on it: there is no interval to integrate over.
  if (n == 1) {
    result = FIRST_TIME_TOO_LATE;
    return 0;
  }

  // Head interval: the first sample a in 2..n that is not before the first
  // time. In time-ordered samples "before the first time" holds for a
  // leading run only, so bisection finds the same a as the scan.
  std::int32_t a;
  if (samples.in_time_order) {
    std::int32_t lo = 2;  // the answer lies in lo..hi
    std::int32_t hi = n;
    while (lo < hi) {
      const std::int32_t mid = lo + (hi - lo) / 2;
      if (before(sample(mid), p1)) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    a = lo;
  } else {
    a = 2;
    while (before(sample(a), p1)) ++a;  // stops at n at the latest: n is not before p1
  }

  const double head_length = length(sample(a - 1), sample(a));
  // Equal or backward times at the head leave no slope to interpolate with.
  if (head_length <= 0.0) return 1;
  const double d1 = length(p1, sample(a));
  double slope = (q[a - 1] - q[a - 2]) / head_length;
  const double head = (q[a - 1] - slope * 0.5 * d1) * d1;

  // Whole intervals up to the sample b that is not before the second time.
  // The interval ending at a belongs to the head and the one ending at b to
  // the tail; those between are added as they stand, even with a zero or
  // negative length.
  double sum = 0.0;
  std::int32_t b = a;
  while (before(sample(b), p2)) {
    if (b > a) sum = ((q[b - 1] + q[b - 2]) * 0.5) * length(sample(b - 1), sample(b)) + sum;
    ++b;  // stops at n at the latest: n is not before p2
  }

  // Tail interval: from sample b-1 to the second time.
  const double tail_length = length(sample(b - 1), sample(b));
  if (tail_length == 0.0) return 1;
  const double d2 = length(sample(b - 1), p2);
  slope = (q[b - 1] - q[b - 2]) / tail_length;
  const double tail = (slope * 0.5 * d2 + q[b - 2]) * d2;

  // Both times inside one interval: head and tail each cover it from one
  // end, so the whole interval was counted once too often.
  if (b == a) sum = -(((q[a - 1] + q[a - 2]) * 0.5) * head_length);

  result = ((head + sum) + tail) * factor / 86400.0;
  return 0;
}

}  // namespace teklind

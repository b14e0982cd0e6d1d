#include "timevol/volint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "text/runend.h"

namespace teklind {
namespace {

struct Sample {
  std::int32_t day;
  std::int32_t seconds;
  double flow;
};

struct Request {
  std::int32_t day1, sec1, day2, sec2;
};

// A site group's samples as the scan holds them: three parallel columns.
struct Series {
  std::vector<std::int32_t> days, seconds;
  std::vector<double> flows;

  explicit Series(const std::vector<Sample>& samples) {
    for (const Sample& s : samples) {
      days.push_back(s.day);
      seconds.push_back(s.seconds);
      flows.push_back(s.flow);
    }
  }
  std::int32_t n() const { return static_cast<std::int32_t>(days.size()); }
  bool in_time_order() const { return samples_in_time_order(n(), days.data(), seconds.data()); }
  SampleColumns columns(bool bisect) const {
    return SampleColumns{n(), days.data(), seconds.data(), flows.data(), bisect};
  }
};

// A result that VOLINT has not written.
constexpr double UNTOUCHED = 123456.5;

struct Outcome {
  std::int32_t status;
  double result;
};

Outcome integrate(const Series& series, const Request& r, double factor, bool bisect) {
  double result = UNTOUCHED;
  const std::int32_t status =
      VOLINT(series.columns(bisect), r.day1, r.sec1, r.day2, r.sec2, result, factor);
  return {status, result};
}

TEST(VolInt, Table) {
  struct Case {
    std::string what;
    std::vector<Sample> samples;
    Request request;
    double factor;
    std::int32_t status;
    double result;
  };
  const std::vector<Sample> one{{5, 100, 3.0}};
  const std::vector<Sample> worked{{0, 0, 10.0}, {0, 43200, 20.0}, {1, 0, 10.0}};
  const std::vector<Sample> constant{{0, 0, 2.0}, {0, 43200, 2.0}, {1, 0, 2.0}, {1, 43200, 2.0}};
  const std::vector<Sample> steps{{0, 0, 1.0}, {0, 100, 1.0}, {0, 200, 3.0}, {0, 300, 3.0}};
  const std::vector<Sample> ramp{{0, 0, 0.0}, {0, 1000, 1000.0}};
  const Case cases[] = {
      {"worked example", worked, {0, 21600, 0, 64800}, 1.0, 0, 8.75},
      {"worked example, flow per hour", worked, {0, 21600, 0, 64800}, 24.0, 0, 210.0},
      {"one sample, first time before it", one, {5, 99, 5, 200}, 1.0, 0, FIRST_TIME_TOO_EARLY},
      {"one sample, first time after it", one, {5, 101, 5, 200}, 1.0, 0, FIRST_TIME_TOO_LATE},
      {"one sample, second time after it", one, {5, 100, 5, 101}, 1.0, 0, SECOND_TIME_TOO_LATE},
      {"one sample, both times on it", one, {5, 100, 5, 100}, 1.0, 0, FIRST_TIME_TOO_LATE},
      {"first time a day early", worked, {-1, 0, 0, 1}, 1.0, 0, FIRST_TIME_TOO_EARLY},
      {"too early wins over too late", worked, {-1, 0, 9, 0}, 1.0, 0, FIRST_TIME_TOO_EARLY},
      {"first time after the last sample", worked, {1, 1, 9, 0}, 1.0, 0, FIRST_TIME_TOO_LATE},
      {"second time after the last sample", worked, {0, 0, 1, 1}, 1.0, 0, SECOND_TIME_TOO_LATE},
      {"constant 2 per second for a day", constant, {0, 3600, 1, 3600}, 86400.0, 0, 172800.0},
      // Both times on samples: the head and tail are whole intervals.
      {"from the first sample to the last", steps, {0, 0, 0, 300}, 86400.0, 0, 600.0},
      // On sample 2: the head is empty, the tail is the whole last interval.
      {"first time on sample 2", steps, {0, 100, 0, 300}, 86400.0, 0, 500.0},
      {"both times inside one interval", ramp, {0, 100, 0, 300}, 86400.0, 0, 40000.0},
      {"the whole of one interval", ramp, {0, 0, 0, 1000}, 86400.0, 0, 500000.0},
      // Equal times inside the request add nothing; a jump of flow there
      // counts from the later sample.
      {"equal times inside the request",
       {{0, 0, 1.0}, {0, 100, 1.0}, {0, 100, 9.0}, {0, 200, 1.0}, {0, 300, 1.0}},
       {0, 50, 0, 250},
       86400.0,
       0,
       600.0},
      // A backward step inside the request is not detected: it subtracts.
      {"backward step inside the request",
       {{0, 0, 1.0}, {0, 200, 1.0}, {0, 100, 1.0}, {0, 300, 1.0}},
       {0, 50, 0, 250},
       86400.0,
       0,
       200.0},
      {"equal times at the head",
       {{0, 0, 1.0}, {0, 0, 2.0}, {0, 100, 3.0}},
       {0, 0, 0, 50},
       1.0,
       1,
       UNTOUCHED},
      // Seconds beyond the day, which the readers never produce, can give
      // a head interval of negative length or a tail interval of zero.
      {"negative head interval",
       {{0, 0, 1.0}, {0, 90000, 1.0}, {1, 0, 1.0}},
       {0, 95000, 1, 0},
       1.0,
       1,
       UNTOUCHED},
      {"zero tail interval",
       {{0, 0, 1.0}, {0, 86400, 1.0}, {1, 0, 1.0}},
       {0, 10, 1, 0},
       1.0,
       1,
       UNTOUCHED},
  };
  for (const Case& c : cases) {
    const Series series(c.samples);
    for (const bool bisect : {false, series.in_time_order()}) {
      const Outcome got = integrate(series, c.request, c.factor, bisect);
      EXPECT_EQ(got.status, c.status) << c.what;
      EXPECT_EQ(got.result, c.result) << c.what << (bisect ? " (bisection)" : "");
    }
  }
}

TEST(VolInt, NoSamplesIsACallError) {
  const Series none({});
  try {
    (void)integrate(none, {0, 0, 0, 1}, 1.0, false);
    ADD_FAILURE() << "integrated over no samples";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.console_notice, "\n *** PROGRAMMING ERROR CALLING SUBROUTINE VOLINT ***\n");
  }
}

TEST(VolInt, TimeOrderOfSamples) {
  struct Case {
    std::vector<Sample> samples;
    bool in_order;
  };
  const Case cases[] = {
      {{}, true},
      {{{3, 5, 0.0}}, true},
      {{{3, 5, 0.0}, {3, 5, 0.0}, {3, 6, 0.0}, {4, 0, 0.0}}, true},
      {{{3, 5, 0.0}, {3, 4, 0.0}}, false},
      {{{3, 5, 0.0}, {2, 86399, 0.0}}, false},
      {{{0, 0, 0.0}, {1, 0, 0.0}, {2, 0, 0.0}, {1, 86399, 0.0}}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Series(c.samples).in_time_order(), c.in_order) << c.samples.size() << " samples";
  }
}

// The bisection for the head interval must give exactly what the scan from
// sample 2 gives: the same volumes to the last bit, the same sentinels and
// statuses. Random site groups, in time order or not, with runs of equal
// times and requests that often fall exactly on samples.
TEST(VolInt, BisectionGivesExactlyWhatTheScanGives) {
  std::mt19937 random(11382);
  const auto uniform = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  int ordered_groups = 0;
  int volumes = 0;
  int sentinels = 0;
  int refusals = 0;
  for (int group = 0; group < 3000; ++group) {
    const int n = uniform(1, 60);
    std::vector<Sample> samples;
    std::int64_t t = std::int64_t{uniform(-3, 3)} * 86400 + uniform(0, 86399);
    for (int k = 0; k < n; ++k) {
      if (k > 0 && uniform(0, 4) != 0) t += uniform(1, 60000);  // else an equal time
      const auto day = static_cast<std::int32_t>(t >= 0 ? t / 86400 : -((-t + 86399) / 86400));
      samples.push_back({day, static_cast<std::int32_t>(t - std::int64_t{day} * 86400),
                         uniform(-50000, 500000) / 64.0});
    }
    if (uniform(0, 3) == 0 && n > 1) {
      std::swap(samples[uniform(0, n - 1)], samples[uniform(0, n - 1)]);
    }
    const Series series(samples);
    const bool sorted =
        std::is_sorted(samples.begin(), samples.end(), [](const Sample& x, const Sample& y) {
          return std::pair(x.day, x.seconds) < std::pair(y.day, y.seconds);
        });
    ASSERT_EQ(series.in_time_order(), sorted);
    ordered_groups += sorted ? 1 : 0;

    // Points around and on the samples.
    const auto point = [&] {
      if (uniform(0, 2) == 0) {
        const Sample& s = samples[uniform(0, n - 1)];
        return std::pair(s.day, s.seconds);
      }
      const Sample& s = samples[uniform(0, n - 1)];
      std::int64_t p = std::int64_t{s.day} * 86400 + s.seconds + uniform(-70000, 70000);
      const auto day = static_cast<std::int32_t>(p >= 0 ? p / 86400 : -((-p + 86399) / 86400));
      return std::pair(day, static_cast<std::int32_t>(p - std::int64_t{day} * 86400));
    };
    for (int r = 0; r < 40; ++r) {
      auto p1 = point();
      auto p2 = point();
      if (p2 < p1) std::swap(p1, p2);
      const Request request{p1.first, p1.second, p2.first, p2.second};
      const double factor = uniform(0, 1) == 0 ? 86400.0 : 24.0;
      const Outcome scan = integrate(series, request, factor, false);
      const Outcome fast = integrate(series, request, factor, series.in_time_order());
      ASSERT_EQ(fast.status, scan.status);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(fast.result),
                std::bit_cast<std::uint64_t>(scan.result))
          << fast.result << " against " << scan.result;
      if (scan.status != 0) {
        ++refusals;
      } else if (scan.result < -3.0e37) {
        ++sentinels;
      } else {
        ++volumes;
      }
    }
  }
  // The random groups reach every kind of outcome.
  EXPECT_GT(ordered_groups, 1000);
  EXPECT_GT(volumes, 10000);
  EXPECT_GT(sentinels, 1000);
  EXPECT_GT(refusals, 10);
}

}  // namespace
}  // namespace teklind

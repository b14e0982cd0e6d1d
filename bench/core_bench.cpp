// Micro-benchmarks of the work done for every line of a site sample file
// (split, date, day number, time, flow value) the line-by-line way and by
// each scan kernel, of the day count alone, and of one volume over a large
// site group.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "scan/kernel.h"
#include "text/dateorder.h"
#include "text/linsplit.h"
#include "timevol/char2dat.h"
#include "timevol/char2tim.h"
#include "timevol/numdays.h"
#include "timevol/volint.h"

namespace {

using namespace teklind;

// The machine is shared: with --benchmark_repetitions, the fastest of the
// repetitions is the figure least disturbed by other work.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

std::string_view item(std::int32_t k) {
  return std::string_view(line_buffer.data() + item_start[k] - 1,
                          static_cast<std::size_t>(item_end[k] - item_start[k] + 1));
}

// What the scan and the sample line reader do with one line of four items.
void read_sample_line(std::string_view line, benchmark::State& state) {
  line_buffer = line;
  if (LINESPLIT(5) != 0 && LINESPLIT(4) != 0) state.SkipWithError("split");
  std::int32_t day, month, year, hours, minutes, seconds;
  if (CHAR2DAT(item(2), day, month, year) != 0) state.SkipWithError("date");
  const std::int32_t day_number = NUMDAYS(1, 1, 1970, day, month, year);
  if (CHAR2TIM(item(3), hours, minutes, seconds) != 0) state.SkipWithError("time");
  double value;
  if (CHAR2DOUBLE(4, value) != 0) state.SkipWithError("value");
  benchmark::DoNotOptimize(day_number);
  benchmark::DoNotOptimize(hours * 3600 + minutes * 60 + seconds);
  benchmark::DoNotOptimize(value);
}

void BM_TypicalLine(benchmark::State& state) {
  date_order = DAY_FIRST;
  const std::string line = "SITE01  01/03/2001 06:15:00 12.345";
  for (auto _ : state) read_sample_line(line, state);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TypicalLine)->ComputeStatistics("min", fastest);

// One group of 50000 sample lines read by a scan kernel straight from
// memory: argument 0 the kernel, argument 1 the layout (0: one blank between
// items and the same widths on every line; 1: separators mixed per item).
void BM_Kernel(benchmark::State& state) {
  const auto kernel = static_cast<scan::Kernel>(state.range(0));
  if (!scan::runs_here(kernel)) {
    state.SkipWithError("this kernel does not run here");
    return;
  }
  state.SetLabel(scan::kernel_name(kernel));
  date_order = DAY_FIRST;
  constexpr int LINES = 50000;
  const char* const separators[] = {" ", "  ", ",", ", ", "\t", " \t"};
  std::mt19937 random(7);
  std::string text;
  for (int i = 0; i < LINES; ++i) {
    const int minutes = 15 * i % 1440;
    const int day = i / 96;  // 28 days a month, in time order
    const auto separator = [&] {
      return state.range(1) == 0 ? " " : separators[random() % std::size(separators)];
    };
    char line[96];
    std::snprintf(line, sizeof line, "GAUGE001%s%02d/%02d/%04d%s%02d:%02d:00%s%.3f\n", separator(),
                  1 + day % 28, 1 + day / 28 % 12, 2001 + day / 336, separator(), minutes / 60,
                  minutes % 60, separator(), 10 + static_cast<double>(random() % 90000) / 1000);
    text += line;
  }
  const std::size_t size = text.size();
  text.append(scan::READ_PAST_END, ' ');  // what the read buffer keeps readable after its end
  std::vector<std::int32_t> days(LINES), seconds(LINES);
  std::vector<double> flows(LINES);
  scan::KernelMemory memory;
  for (auto _ : state) {
    scan::Group group;
    std::memcpy(group.written, "GAUGE001", 8);
    group.written_length = 8;
    group.site = 0;  // the samples of a site a request names
    group.days = days.data();
    group.seconds = seconds.data();
    group.flows = flows.data();
    group.capacity = LINES;
    const scan::Reading reading =
        scan::read_lines(kernel, text.data(), text.data() + size, group, memory);
    if (reading.lines != LINES) state.SkipWithError("a line was left to the plain reading");
    benchmark::DoNotOptimize(flows.data());
  }
  state.SetItemsProcessed(state.iterations() * LINES);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_Kernel)
    ->ArgsProduct({{static_cast<int>(scan::Kernel::Portable), static_cast<int>(scan::Kernel::SSE2),
                    static_cast<int>(scan::Kernel::AVX2)},
                   {0, 1}})
    ->ComputeStatistics("min", fastest);

// The parts of that work one by one, on the same line.
void BM_LineParts(benchmark::State& state) {
  date_order = DAY_FIRST;
  line_buffer = "SITE01  01/03/2001 06:15:00 12.345";
  if (LINESPLIT(4) != 0) state.SkipWithError("split");
  std::int32_t a, b, c;
  double value;
  switch (state.range(0)) {
    case 0:
      state.SetLabel("copy into line_buffer");
      for (auto _ : state) {
        line_buffer = "SITE01  01/03/2001 06:15:00 12.345";
        benchmark::ClobberMemory();
      }
      break;
    case 1:
      state.SetLabel("LINESPLIT 5 then 4");
      for (auto _ : state) {
        benchmark::DoNotOptimize(LINESPLIT(5));
        benchmark::DoNotOptimize(LINESPLIT(4));
      }
      break;
    case 2:
      state.SetLabel("CHAR2DAT");
      for (auto _ : state) benchmark::DoNotOptimize(CHAR2DAT(item(2), a, b, c));
      break;
    case 3:
      state.SetLabel("NUMDAYS");
      for (auto _ : state) {
        benchmark::DoNotOptimize(a = 1);
        benchmark::DoNotOptimize(NUMDAYS(1, 1, 1970, a, 3, 2001));
      }
      break;
    case 4:
      state.SetLabel("CHAR2TIM");
      for (auto _ : state) benchmark::DoNotOptimize(CHAR2TIM(item(3), a, b, c));
      break;
    case 5:
      state.SetLabel("CHAR2DOUBLE");
      for (auto _ : state) {
        benchmark::DoNotOptimize(CHAR2DOUBLE(4, value));
        benchmark::DoNotOptimize(value);
      }
      break;
  }
}
BENCHMARK(BM_LineParts)->DenseRange(0, 5)->ComputeStatistics("min", fastest);

// The same work over lines that differ in date, time and value, as in a
// real file, so that no branch is learnt from one repeated line.
void BM_VariedLines(benchmark::State& state) {
  date_order = DAY_FIRST;
  std::mt19937 random(1);
  std::vector<std::string> lines;
  for (int i = 0; i < 4096; ++i) {
    char text[80];
    const unsigned r = random();
    std::snprintf(text, sizeof text, "SITE%02u  %02u/%02u/%04u %02u:%02u:%02u %u.%03u", r % 97,
                  1 + r % 28, 1 + (r >> 5) % 12, 1950 + (r >> 9) % 80, (r >> 3) % 24, (r >> 7) % 60,
                  (r >> 11) % 60, (r >> 13) % 5000, (r >> 17) % 1000);
    lines.emplace_back(text);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    read_sample_line(lines[i], state);
    i = (i + 1) % lines.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VariedLines)->ComputeStatistics("min", fastest);

// Day numbers of dates of any year: four-digit years, and years far beyond
// (range 2 = 0); and the count between two such dates (range 2 = 1).
void BM_NUMDAYS(benchmark::State& state) {
  const std::int32_t low = static_cast<std::int32_t>(state.range(0));
  const std::int32_t high = static_cast<std::int32_t>(state.range(1));
  const bool two_dates = state.range(2) != 0;
  std::mt19937 random(2);
  std::uniform_int_distribution<std::int32_t> year(low, high), month(1, 12), day(1, 28);
  struct Date {
    std::int32_t day, month, year;
  };
  std::vector<Date> dates(4096);
  for (Date& d : dates) d = {day(random), month(random), year(random)};
  if (!two_dates) dates[0] = {1, 1, 1970};
  std::size_t i = 0;
  std::size_t j = two_dates ? 1 : 0;  // j stays on 1 January 1970
  for (auto _ : state) {
    const Date& a = dates[j];
    const Date& b = dates[i];
    benchmark::DoNotOptimize(NUMDAYS(a.day, a.month, a.year, b.day, b.month, b.year));
    i = (i + 1) % dates.size();
    if (two_dates) j = (j + 7) % dates.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NUMDAYS)
    ->ArgNames({"low", "high", "two_dates"})
    ->Args({1950, 2050, 0})
    ->Args({-999, 9999, 0})
    ->Args({-5000000, 5000000, 0})
    ->Args({-999, 9999, 1})
    ->Args({2147000000, 2147480000, 1})
    ->ComputeStatistics("min", fastest);

// One volume over a site group of 100000 quarter-hourly samples, the
// request covering the middle half of them; the head is found by bisection
// (range 1) or by the scan from sample 2 (range 0).
void BM_VOLINT(benchmark::State& state) {
  constexpr std::int32_t N = 100000;
  std::vector<std::int32_t> days(N), seconds(N);
  std::vector<double> flows(N);
  std::mt19937 random(3);
  for (std::int32_t k = 0; k < N; ++k) {
    const std::int64_t t = std::int64_t{k} * 900;
    days[k] = static_cast<std::int32_t>(11000 + t / 86400);
    seconds[k] = static_cast<std::int32_t>(t % 86400);
    flows[k] = 5.0 + (random() % 10000) / 100.0;
  }
  const bool bisect = state.range(0) != 0 && samples_in_time_order(N, days.data(), seconds.data());
  const SampleColumns samples{N, days.data(), seconds.data(), flows.data(), bisect};
  const std::int32_t first = N / 4;
  const std::int32_t last = first + N / 2;
  for (auto _ : state) {
    double result = 0.0;
    const std::int32_t status = VOLINT(samples, days[first], seconds[first] + 300, days[last],
                                       seconds[last] + 300, result, 86400.0);
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * (last - first));
}
BENCHMARK(BM_VOLINT)->Arg(1)->Arg(0)->ComputeStatistics("min", fastest);

}  // namespace

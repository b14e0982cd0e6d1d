// Each kernel takes every plain line of the layouts site sample files
// have, itself: a kernel stricter than the plain reading gives the same
// volumes, only slowly, and no other test would see it. A line the kernel
// hands to the plain reading counts as not taken.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "scan/kernel_reading.h"

namespace teklind {
namespace {

using testing::FileReading;
using testing::KernelReading;

// A sample `step` quarter hours after the start of March 2001, its parts
// as a file writes them.
struct Moment {
  // Fields in the order a line prints them; seconds are always written as 00.
  int day, month, year, hours, minutes;
};
// Days wrap every 28 so every date is valid, and the month moves on after 28 days. Step 100 gives
// 1500 minutes: day 2, month 3, hour 1, minute 0, so 02/03/2001 01:00.
Moment moment_of(int step) {
  const int minutes = step * 15;
  return {1 + minutes / 1440 % 28, 3 + minutes / (1440 * 28), 2001, minutes / 60 % 24,
          minutes % 60};
}
// Output longer than 255 characters is cut short; every format here stays far below that.
std::string printed(const char* layout, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, layout, values...);
  return text;
}
// For steps 0 to 399, step * 7919 % 1000 lies in 0..999, so flows run from 3.0 to below 18.7 in
// steps of 1/64. Step 1 gives 919, so 3 + 14.359375 = 17.359375.
double flow_of(int step) { return 3.0 + (step * 7919 % 1000) / 64.0; }

// A file of `lines` lines, each written by `line` from its step.
std::string file_of(int lines, const std::function<std::string(int)>& line) {
  std::string text;
  // Steps go up by one per line, so each line's time is 15 minutes after the one before.
  for (int step = 0; step < lines; ++step) text += line(step);
  return text;
}

// The usual line: a site, dd/mm/yyyy, hh:mm:ss, then the flow as given.
std::string usual(const std::string& site, int step, const std::string& flow,
                  const std::string& end = "\n") {
  // A blank always separates the time from the flow; `end` lets a layout add a marker, another
  // line end or nothing.
  const Moment m = moment_of(step);
  return printed("%s %02d/%02d/%04d %02d:%02d:00 ", site.c_str(), m.day, m.month, m.year, m.hours,
                 m.minutes) +
         flow + end;
}
// Three decimals round the flow: step 1 prints "17.359".
std::string decimal(int step) { return printed("%.3f", flow_of(step)); }

// A layout users write, of which every kernel must take every line itself.
struct Layout {
  // Names the layout in failure messages.
  const char* what;
  std::string text;
};

std::vector<Layout> layouts() {
  // 400 steps reach 5985 minutes, about four days into March.
  constexpr int LINES = 400;
  return {
      {"steady, one site", file_of(LINES, [](int s) { return usual("B12", s, decimal(s)); })},
      {"one site after another", file_of(LINES,
                                         [](int s) {
                                           // The site changes every 80 lines: SITEA to SITEE.
                                           return usual(std::string("SITE") + char('A' + s / 80), s,
                                                        decimal(s));
                                         })},
      {"separators mixed per item",
       file_of(LINES,
               [](int s) {
                 const char* const seps[] = {" ", ",", "\t", ", ", "  ", " \t"};
                 const Moment m = moment_of(s);
                 // The last separator uses % 4, so before the flow it is one of the first four
                 // only. Step 1: "," after the site, " \t" after the date, ", " before the flow.
                 return printed("B12%s%02d/%02d/%04d%s%02d:%02d:00%s", seps[s % 6], m.day, m.month,
                                m.year, seps[s * 5 % 6], m.hours, m.minutes, seps[s * 7 % 4]) +
                        decimal(s) + "\n";
               })},
      {"20 sites interleaved",
       file_of(LINES, [](int s) { return usual(printed("G%02d", s % 20), s / 20, decimal(s)); })},
      {"samples marked x or X", file_of(LINES,
                                        [](int s) {
                                          // Every tenth line ends in " x", the other fifth lines
                                          // in " X"; step 5 gets X and step 10 gets x.
                                          return usual(
                                              "B12", s, decimal(s),
                                              s % 5 == 0 ? (s % 10 == 0 ? " x\n" : " X\n") : "\n");
                                        })},
      {"CR LF line ends",
       file_of(LINES, [](int s) { return usual("B12", s, decimal(s), "\r\n"); })},
      {"flows with an exponent",
       file_of(LINES, [](int s) { return usual("B12", s, printed("%.4E", flow_of(s) / 40)); })},
      {"whole and negative flows",
       file_of(LINES,
               [](int s) {
                 // Even steps give whole flows 0 to 49; odd ones a negative flow with one decimal,
                 // step 3 giving "-14.8".
                 return usual("B12", s,
                              s % 2 == 0 ? printed("%d", s % 50) : printed("-%.1f", flow_of(s)));
               })},
      {"times written with points", file_of(LINES,
                                            [](int s) {
                                              const Moment m = moment_of(s);
                                              // Points instead of colons between the time's
                                              // fields.
                                              return printed("B12 %02d/%02d/%04d %02d.%02d.00 ",
                                                             m.day, m.month, m.year, m.hours,
                                                             m.minutes) +
                                                     decimal(s) + "\n";
                                            })},
      {"identifiers of ten characters, in either case",
       file_of(
           LINES,
           [](int s) { return usual(s % 2 == 0 ? "RIVERSIDE1" : "riverside1", s, decimal(s)); })},
      // A date of another form is read afresh, and taken, by every kernel.
      {"day and month without leading zeros",
       file_of(LINES,
               [](int s) {
                 const Moment m = moment_of(s);
                 // Step 100 prints "2/3/2001".
                 return printed("B12 %d/%d/%04d %02d:%02d:00 ", m.day, m.month, m.year, m.hours,
                                m.minutes) +
                        decimal(s) + "\n";
               })},
      {"day, month and hour without leading zeros",
       file_of(LINES,
               [](int s) {
                 const Moment m = moment_of(s);
                 // Step 100 prints "2/3/2001 1:00:00".
                 return printed("B12 %d/%d/%04d %d:%02d:00 ", m.day, m.month, m.year, m.hours,
                                m.minutes) +
                        decimal(s) + "\n";
               })},
      {"flows with an exponent beyond 1e22",
       file_of(LINES, [](int s) { return usual("B12", s, printed("%.4E", flow_of(s) * 1e28)); })},
      {"every line padded with blanks to 80 columns", file_of(LINES,
                                                              [](int s) {
                                                                // The line is about 30 characters, so resize only
                                                                // appends blanks after the flow.
                                                                std::string line =
                                                                    usual("B12", s, decimal(s), "");
                                                                line.resize(80, ' ');
                                                                return line + "\n";
                                                              })},
      {"an empty line after every sample line",
       file_of(LINES, [](int s) { return usual("B12", s, decimal(s), "\n\n"); })},
      {"empty lines only", std::string(LINES, '\n')},
      {"flows with exponents of every size",
       file_of(LINES,
               [](int s) {
                 // The exponent s % 300 - 150 spans -150 to 149, so flows run from about 1E-150 to
                 // about 1E+150.
                 return usual("B12", s,
                              printed("%.4E", flow_of(s) * std::pow(10.0, s % 300 - 150)));
               })},
      {"every line padded with blanks to the 300-column cut",
       file_of(LINES,
               [](int s) {
                 std::string line = usual("B12", s, decimal(s), "");
                 // Blanks fill the line to exactly 300 characters before the newline.
                 line.resize(300, ' ');
                 return line + "\n";
               })},
      {"every line padded with blanks past the 300-column cut",
       file_of(LINES,
               [](int s) {
                 std::string line = usual("B12", s, decimal(s), "");
                 // Twenty blanks lie beyond column 300, so only blanks fall past the cut.
                 line.resize(320, ' ');
                 return line + "\n";
               })},
  };
}

TEST(ScanLayouts, EveryKernelTakesEverySampleLineItself) {
  for (const Layout& layout : layouts()) {
    // No kernel gives the plain reading, the reference every kernel is held to.
    const FileReading plain = KernelReading::read(layout.text, std::nullopt);
    // ASSERT ends the whole test at the first layout the plain reading does not fully accept,
    // since comparing with it would then prove nothing.
    ASSERT_TRUE(plain.refused.empty()) << layout.what << ": a line the plain reading refuses";
    for (const scan::Kernel kernel : testing::kernels_here()) {
      const FileReading fast = KernelReading::read(layout.text, kernel);
      // Compares all samples of all sites at once.
      EXPECT_EQ(fast.samples, plain.samples) << layout.what << ", " << scan::kernel_name(kernel);
      // Must be empty: a kernel that handed lines on would still match the samples, and only this
      // check catches it.
      EXPECT_EQ(fast.handed_on, std::vector<std::int64_t>{})
          << layout.what << ": lines " << scan::kernel_name(kernel) << " left to the plain reading";
    }
  }
}

}  // namespace
}  // namespace teklind

// The ways the site sample scan takes its lines, held against each other.
// Without a kernel every line goes through line_buffer and LINESPLIT; each
// scan kernel this processor runs takes the plain lines straight from the
// read buffer. On
// random site sample files built like real ones (long groups of one site at
// quarter-hour steps) with rare odd lines sprinkled in, and on a table of
// the exact boundaries, all must give the same volumes bit for bit, the
// same end of the run, the same messages and line numbers, and the same
// console output.
#include "driver/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "driver/tables.h"
#include "files/slots.h"
#include "files/writmess.h"
#include "support/scan_outcome.h"
#include "support/shared_state.h"
#include "support/temp_dir.h"
#include "text/casetran.h"
#include "text/dateorder.h"
#include "text/runend.h"

namespace teklind {
namespace {

constexpr std::string_view FILE_NAME = "sites.txt";
constexpr std::int64_t DAY = 86400;

// A site sample file and what the scan is asked about it.
struct Trial {
  std::string text;
  std::vector<Request> requests;
  double factor = 86400;
  std::int32_t order = DAY_FIRST;
};

// Everything a scan leaves that anyone can see.
using Outcome = testing::ScanOutcome;

Outcome run_scan(const Trial& trial, std::optional<scan::Kernel> kernel, SampleTable& samples) {
  return testing::run_scan(FILE_NAME, trial.requests, trial.factor, trial.order, kernel, samples);
}

// "" when the two outcomes are alike; otherwise every field that differs.
std::string difference(const Outcome& plain, const Outcome& fast) {
  std::string text;
  const auto field = [&text](const char* name, const auto& a, const auto& b) {
    if (a != b) text += std::string(name) + ": line by line \"" + a + "\", kernel \"" + b + "\"\n";
  };
  const auto number = [](std::uint64_t bits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", std::bit_cast<double>(bits));
    return std::string(buffer);
  };
  for (std::size_t j = 0; j < plain.results.size() && j < fast.results.size(); ++j) {
    field(("result of request " + std::to_string(j + 1)).c_str(), number(plain.results[j]),
          number(fast.results[j]));
  }
  field("requests", std::to_string(plain.results.size()), std::to_string(fast.results.size()));
  field("run ended", std::to_string(plain.ended), std::to_string(fast.ended));
  field("exit status", std::to_string(plain.exit_status), std::to_string(fast.exit_status));
  field("console notice", plain.notice, fast.notice);
  field("error report", plain.report, fast.report);
  field("thrown", plain.thrown, fast.thrown);
  field("message_buffer", plain.message, fast.message);
  field("console out", plain.out, fast.out);
  field("console err", plain.err, fast.err);
  field("message_count", std::to_string(plain.message_count), std::to_string(fast.message_count));
  return text;
}

// The file text with its control and high bytes made visible.
std::string visible(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (byte < 32 || byte >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      shown += hex;
    } else {
      shown += c;
    }
  }
  return shown;
}

class ScanPaths : public ::testing::Test {
 protected:
  ScanPaths() {
    samples_.days = std::make_unique<std::int32_t[]>(MAXSAMP);
    samples_.seconds = std::make_unique<std::int32_t[]>(MAXSAMP);
    samples_.flows = std::make_unique<double[]>(MAXSAMP);
  }

  // Runs the trial through both paths; "" when they agree, otherwise what
  // differs and the file, or where the file was kept when it is large.
  std::string compare(const Trial& trial, const std::string& label, Outcome* plain_out = nullptr) {
    dir_.write(std::string(FILE_NAME), trial.text);
    const Outcome plain = run_scan(trial, std::nullopt, samples_);
    if (plain_out != nullptr) *plain_out = plain;
    std::string found;
    for (const scan::Kernel kernel : scan::built_kernels()) {
      if (!scan::runs_here(kernel)) continue;
      const std::string differs = difference(plain, run_scan(trial, kernel, samples_));
      if (!differs.empty())
        found += "with the " + std::string(scan::kernel_name(kernel)) + " kernel:\n" + differs;
    }
    if (found.empty()) return found;
    found = label + "\n" + found;
    if (trial.text.size() <= 8192) return found + "file:\n" + visible(trial.text);
    const std::filesystem::path kept =
        std::filesystem::temp_directory_path() / ("teklind-scan-" + label + ".txt");
    std::ofstream(kept, std::ios::binary) << trial.text;
    return found + "file (" + std::to_string(trial.text.size()) + " bytes) kept as " +
           kept.string();
  }

  testing::TempDir dir_;
  SampleTable samples_;
};

// --- random site sample files ------------------------------------------------

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  std::uint64_t below(std::uint64_t n) { return engine_() % n; }
  int between(int low, int high) {
    return low + static_cast<int>(below(static_cast<std::uint64_t>(high - low + 1)));
  }
  bool chance(double p) { return static_cast<double>(engine_() >> 11) * 0x1.0p-53 < p; }
  template <typename T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(N)];
  }
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    return items[below(items.size())];
  }

 private:
  std::mt19937_64 engine_;
};

std::string format(const char* layout, auto... values) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, layout, values...);
  return buffer;
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

struct Calendar {
  int day, month, year, hour, minute, second;
};

// A point in time given as seconds from 1 January 1970.
Calendar calendar(std::int64_t time) {
  const std::int64_t days = floor_div(time, DAY);
  const std::int64_t seconds = time - days * DAY;
  const std::chrono::year_month_day date{
      std::chrono::sys_days{std::chrono::days{static_cast<int>(days)}}};
  return {static_cast<int>(static_cast<unsigned>(date.day())),
          static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(date.year()),
          static_cast<int>(seconds / 3600),
          static_cast<int>(seconds / 60 % 60),
          static_cast<int>(seconds % 60)};
}

Request request_on(std::string_view site, std::int64_t first, std::int64_t second) {
  Request request;
  request.site = site;
  request.first_day = static_cast<std::int32_t>(floor_div(first, DAY));
  request.first_seconds = static_cast<std::int32_t>(first - floor_div(first, DAY) * DAY);
  request.second_day = static_cast<std::int32_t>(floor_div(second, DAY));
  request.second_seconds = static_cast<std::int32_t>(second - floor_div(second, DAY) * DAY);
  return request;
}

// Item texts that a reader of sample lines must get right wherever they stand.
// clang-format off
const std::string_view GOOD_ODD_VALUES[] = {
    "7.5", "12.345678", "-0.0", "-0", ".5", "5.", "1e3", "5.1193E+00", "1.0E37", "-1.0E37",
    "1.5d3", "1.5D-3", "1.5+3", "2-1", "1.5E+", "+2.5E-3", "1e22", "1e23", "1e-22", "1e-23",
    "9007199254740993", "123456789012345", "1234567890123456", "123456789012345e-22",
    "999999999999999e22", "0.10000000000000000555111512", "12345678901234567890123",
    "0e999", "1e-400", "-1e-400", "0.000000000000000000001234", "000000000000000000000000000001",
    "-00000000000000000000000000001", "+.5", "-.5", "3.", "0", "1E+037", "1.7976931348623157E308",
    "4.9E-324", "2.2250738585072014E-308", "0.000000000000001", "1e0003", "1E-0", "1.0E-37",
    "-9.999999999999999E36", "65536.25", "0.30000000000000004"};
const std::string_view BAD_VALUES[] = {
    "1.2.3", "+", "-", ".", "1E400", "-1E400", "12E", "12+", "abc", "inf", "nan", "0x1A", "e5",
    "1E2.5", "1+2+3", "1.5E+3+", "1e", "1d", "--1", "+-1", "1,5", "12a", "1.5e-", "\x80", "7.5\r",
    "1 .5", "1.5e+-3", "0000000000000000000000000000001", "-0000000000000000000000000000001"};
const std::string_view TOO_LOW_VALUES[] = {
    "-1.1E37", "-1.0000001E37", "-2E37", "-1E38", "-10000000000000000000000000000E9", "-1.0E37001"};
const std::string_view BAD_DATES[] = {
    "32/01/2000", "29/02/2001", "31/04/2001", "00/01/2000", "1/2/00", "01/02/02001", "01/01/2000x",
    "0000000000001/01/2000", "01-01-2000", "01.01.2000", "13/13/2000", "/01/2000", "01//2000",
    "1/1/20/0", "29/02/1900", "29/02/0000", "01/01/200", "01/01/\x80\x80\x80\x80", "a1/01/2000",
    "-1/01/2000"};
const std::string_view BAD_TIMES[] = {
    "24:00:00", "23:59:60", "12:30", "12:60:00", "-1:00:00", "12:00:0a", "1:00:00:00", "12:00:",
    "12::00", "::", "1200:00", "12-00-00", "12/00/00", "-12:00:00", "0:0:-1", "12:30:1x",
    "99:99:99", "\x80\x80:00:00", "2400:00", "1a:00:00", "12:00:00x", "12:00:00.", "23:59:599"};
const std::string_view BAD_MARKS[] = {
    "y", "xx", "0", "X1", "Y", "\x80", std::string_view("x\0", 2), "xX", "-"};
const std::string_view SITE_NAMES[] = {
    "GAUGE1", "GAUGE10", "GAUGE100", "gauge1", "BORE1", "bore1x", "B12", "B1", "RIVERSIDE1", "A",
    "Z9", "STN-04", "W\x80\x45IR", std::string_view("NUL\0ID", 6), "0123456789", "X", "x",
    "Weir.3", "LONGSITE_A", "LONGSITE_B"};
// clang-format on
const std::string_view MUTATIONS = "0123456789:./+-eEdDxX";
const std::string_view SEPARATORS[] = {" ", "  ", ",", "\t", ", ", " ,\t", ",,", "\t\t", "   "};

struct Style {
  std::int32_t order = DAY_FIRST;
  std::string_view gap = " ";
  bool columns = false;  // identifiers padded to a fixed column
  std::string_view end = "\n";
  int date_form = 0;
  int time_form = 0;
  int decimals = 3;
  bool exponent_form = false;
  double odd_rate = 0;     // odd lines that never bring a message
  double fault_rate = 0;   // lines that bring a message when their site is read
  double broken_rate = 0;  // lines that bring a message in any group
};

struct Line {
  std::string lead;
  std::vector<std::string> items;
  std::vector<std::string> gaps;  // gaps[i] after items[i]
  std::string trail;
  std::string end;
  std::string before;  // whole lines written before this one

  std::string text() const {
    std::string s = before + lead;
    for (std::size_t i = 0; i < items.size(); ++i) {
      s += items[i];
      if (i + 1 < items.size()) s += gaps[i];
    }
    return s + trail + end;
  }
};

// Site sample files as a network of gauges writes them: groups of tens to
// hundreds of lines of one site at a steady step, sites coming back in later
// groups, each file with its own separators, line ends and date and time
// forms, and odd lines at a rate of its own, more of them near the edges of
// the read buffer. The same seed makes the same file.
class FileMaker {
 public:
  explicit FileMaker(std::uint64_t seed) : random_(seed) {}

  Trial make() {
    Trial trial;
    choose_style();
    trial.order = style_.order;
    trial.factor = random_.pick({86400.0, 1440.0, 24.0, 1.0});
    choose_sites();
    int target = 0;
    const int size = random_.between(0, 99);
    if (size < 15) {
      target = random_.between(1, 30);
    } else if (size < 80) {
      target = random_.between(100, 1500);
    } else if (size < 97) {
      target = random_.between(7000, 9000);  // beyond one read buffer
    } else {
      target = random_.between(30000, 45000);  // several
    }
    const bool disorder = random_.chance(0.1);
    while (lines_ < target) write_group(disorder && random_.chance(0.3));
    finish_file();
    trial.text = std::move(text_);
    trial.requests = make_requests();
    return trial;
  }

  // A short file of one or two sites, mostly asked for, with at most one
  // faulty line, which mostly stands among plain lines of its group: where
  // the fast path takes lines in place, and where a message ends the run.
  Trial make_short() {
    Trial trial;
    choose_style();
    style_.fault_rate = 0;
    style_.broken_rate = 0;
    trial.order = style_.order;
    pool_.emplace_back(random_.pick(SITE_NAMES));
    if (random_.chance(0.3)) pool_.emplace_back(random_.pick(SITE_NAMES));
    limit_ = random_.between(5, 60);
    faulty_line_ = random_.chance(0.9) ? random_.between(3, limit_) : 0;
    while (lines_ < limit_) write_group(false);
    trial.text = std::move(text_);
    trial.requests = make_requests();
    for (const auto& [site, times] : times_) {
      if (random_.chance(0.8)) {
        trial.requests.push_back(request_on(site, times.starts.back(), times.group_last));
      }
    }
    return trial;
  }

 private:
  struct SiteTimes {
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::vector<std::int64_t> starts;           // of each group
    std::int64_t group_last = 0;                // of the last group
    std::vector<std::int64_t> repeated_starts;  // of groups whose first two samples are at one time
  };

  void choose_style() {
    style_.order = random_.chance(0.7) ? DAY_FIRST : MONTH_FIRST;
    const int gap = random_.between(0, 9);
    style_.gap = gap < 6 ? " " : SEPARATORS[gap - 5];
    style_.columns = random_.chance(0.15);
    style_.end = random_.chance(0.85) ? "\n" : "\r\n";
    style_.date_form = random_.chance(0.8) ? 0 : random_.between(1, 3);
    style_.time_form = random_.chance(0.85) ? 0 : random_.between(1, 3);
    style_.decimals = random_.between(0, 6);
    style_.exponent_form = random_.chance(0.1);
    style_.odd_rate = random_.pick({0.0, 0.003, 0.03, 0.2});
    style_.fault_rate = random_.chance(0.6) ? 0.0 : random_.pick({0.0003, 0.003, 0.03});
    style_.broken_rate = random_.chance(0.75) ? 0.0 : random_.pick({0.0003, 0.003});
  }

  void choose_sites() {
    const int count = random_.between(1, 7);
    for (int i = 0; i < count; ++i) {
      if (random_.chance(0.7)) {
        pool_.emplace_back(random_.pick(SITE_NAMES));
      } else {
        std::string name;
        const int length = random_.chance(0.4) ? 10 : random_.between(1, 9);
        for (int k = 0; k < length; ++k) {
          name +=
              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-"[random_.below(64)];
        }
        pool_.push_back(name);
      }
    }
  }

  // A group: one site's lines at a steady step, continuing in time from its
  // previous group when the site comes again.
  void write_group(bool out_of_order) {
    std::string site = random_.pick(pool_);
    if (random_.chance(0.1)) site = changed_case(site);
    const int kind = random_.between(0, 99);
    const int count = std::min(limit_ - lines_, kind < 65   ? random_.between(100, 600)
                                                : kind < 85 ? random_.between(1, 10)
                                                            : random_.between(10, 100));
    static constexpr std::int64_t STEPS[] = {1, 60, 300, 3600, DAY};
    const std::int64_t step = random_.chance(0.9) ? 900 : random_.pick(STEPS);
    const std::string key = upper(site);
    auto [place, fresh] = clock_.try_emplace(key, start_time());
    std::int64_t& time = place->second;
    double& flow = flow_[key];
    if (fresh) flow = random_.chance(0.5) ? random_.between(0, 50) : random_.between(0, 5000) / 7.0;
    // Disorder: a step back somewhere, or the first two samples at one time.
    const int back_at = out_of_order ? random_.between(0, count - 1) : -1;
    const bool repeat_first = count > 1 && random_.chance(0.05);
    SiteTimes& times = times_[key];
    for (int i = 0; i < count; ++i) {
      time += i == back_at ? -2 * step - 60 : (i == 1 && repeat_first) ? 0 : step;
      if (i == 0) times.starts.push_back(time);
      if (i == 0 && repeat_first) times.repeated_starts.push_back(time);
      if (times.first == 0 || time < times.first) times.first = time;
      times.last = std::max(times.last, time);
      times.group_last = i == 0 ? time : std::max(times.group_last, time);
      flow = std::max(0.0, flow + (random_.between(0, 200) - 100) / 37.0);
      write_line(site, time, value_text(random_.chance(0.02) ? -flow : flow));
    }
  }

  std::int64_t start_time() {
    // Few start dates, so that the same date texts come again and again.
    const int day = random_.pick({10957, 10988, 11382, 14610, 19000});
    return (day + random_.between(0, 3)) * DAY + random_.between(0, 95) * 900;
  }

  void write_line(const std::string& site, std::int64_t time, const std::string& value) {
    const std::string_view gap = style_.gap;
    const std::size_t column_gap = site.size() < 11 ? 11 - site.size() : 1;
    // Rates rise near the read buffer's edges, so that the odd lines meet them.
    constexpr std::size_t BUFFER = std::size_t{1} << 18;
    const std::size_t offset = text_.size() % BUFFER;
    const bool edge = text_.size() + 3000 > BUFFER && (offset > BUFFER - 3000 || offset < 1500);
    const double boost = edge ? 10 : 1;
    const bool is_odd = random_.chance(style_.odd_rate * boost + (edge ? 0.1 : 0));
    ++lines_;
    const bool faulty = lines_ == faulty_line_;
    const bool is_fault =
        random_.chance(style_.fault_rate * boost) || (faulty && random_.chance(0.8));
    const bool is_broken = random_.chance(style_.broken_rate * boost) || (faulty && !is_fault);
    if (!is_odd && !is_fault && !is_broken) {
      text_ += site;
      if (style_.columns) {
        text_.append(column_gap, ' ');
      } else {
        text_ += gap;
      }
      text_ += date_text(time);
      text_ += gap;
      text_ += time_text(time);
      text_ += gap;
      text_ += value;
      text_ += style_.end;
      return;
    }
    Line line;
    line.end = std::string(style_.end);
    line.items = {site, date_text(time), time_text(time), value};
    line.gaps = {style_.columns ? std::string(column_gap, ' ') : std::string(gap), std::string(gap),
                 std::string(gap)};
    if (is_odd) odd(line, time);
    if (is_fault) fault(line);
    if (is_broken) broken(line);
    text_ += line.text();
  }

  // Lines that are read without a message in any group.
  void odd(Line& line, std::int64_t time) {
    switch (random_.between(0, 15)) {
      case 0:
        line.lead = separators();
        break;
      case 1:
        line.trail = separators();
        break;
      case 2:
        line.gaps[random_.below(line.gaps.size())] = separators();
        break;
      case 3: {  // the exclusion mark, alone or with further items after it
        line.items.push_back(random_.chance(0.5) ? "x" : "X");
        line.gaps.push_back(std::string(style_.gap));
        if (random_.chance(0.2)) line.trail = ",";
        if (random_.chance(0.3)) {
          const int more = random_.between(1, 5);
          for (int k = 0; k < more; ++k) {
            line.items.push_back(random_.pick({"x", "y", "extra", "\x80\xff", "9.9", "\r"}));
            line.gaps.push_back(" ");
          }
        }
        break;
      }
      case 4:
        line.items[0] = changed_case(line.items[0]);
        break;
      case 5:
        line.before += std::string(random_.pick({"", " ", "      ", "\r", " \r"})) + "\n";
        break;
      case 6:
        pad_to(line, static_cast<std::size_t>(random_.pick({62, 63, 64, 65, 66, 127, 128, 129})),
               random_.chance(0.5));
        break;
      case 7:
        line.items[1] = odd_date(time);
        break;
      case 8:
        line.items[2] = odd_time(time);
        break;
      case 9:
        line.items[3] = std::string(random_.pick(GOOD_ODD_VALUES));
        break;
      case 10: {  // longer than the 300 columns that are read
        if (random_.chance(0.5)) {
          line.items.push_back("x");
          line.gaps.push_back(" ");
          const int more = random_.between(140, 200);
          for (int k = 0; k < more; ++k) {
            line.items.push_back(random_.chance(0.5) ? "x" : "9");
            line.gaps.push_back(" ");
          }
        } else {
          // Whatever stands after column 300 is not read.
          const std::size_t width = line.text().size() - line.end.size();
          line.trail = std::string(300 - std::min<std::size_t>(width, 299), ' ') + "junk,y,1";
        }
        break;
      }
      case 11:
        line.end = "\r\n";
        break;
      case 12:  // nothing but blanks within the columns that are read
        line.before +=
            std::string(static_cast<std::size_t>(random_.between(300, 320)), ' ') + "cut\n";
        break;
      case 13:
        line.items[3] = random_number();
        break;
      case 14:
        line.items[2] = random_time(time);
        break;
      default:  // date and time written as on the line before: nothing odd
        break;
    }
  }

  // A number of any form the flow reader accepts: sign, digits with or
  // without a point, exponent of either letter and case with or without sign.
  std::string random_number() {
    std::string text;
    if (random_.chance(0.3)) text += random_.chance(0.5) ? '-' : '+';
    const int whole = random_.between(0, 12);
    const int decimals = random_.between(whole == 0 ? 1 : 0, 12);
    for (int i = 0; i < whole; ++i) text += static_cast<char>('0' + random_.below(10));
    if (decimals > 0 || random_.chance(0.2)) text += '.';
    for (int i = 0; i < decimals; ++i) text += static_cast<char>('0' + random_.below(10));
    if (random_.chance(0.4)) {
      // Within the range of doubles, and no flow below -1.0E37.
      text += random_.pick({'e', 'E', 'd', 'D'});
      const int sign = random_.between(0, 2);
      if (sign > 0) text += sign == 1 ? '-' : '+';
      const int digits = sign == 1        ? random_.between(1, 3)
                         : text[0] == '-' ? 1
                                          : random_.between(1, 2);
      for (int i = 0; i < digits; ++i) {
        text += static_cast<char>('0' + random_.below(digits == 3 && i == 0 ? 3 : 10));
      }
    }
    return text;
  }

  // The time of `time` with either separator in either place.
  std::string random_time(std::int64_t time) {
    const Calendar c = calendar(time);
    return format("%02d%c%02d%c%02d", c.hour, random_.pick({':', '.'}), c.minute,
                  random_.pick({':', '.'}), c.second);
  }

  // Lines that bring a message when their site is read, and none otherwise.
  void fault(Line& line) {
    switch (random_.between(0, 11)) {
      case 0:
        line.items[1] = std::string(random_.pick(BAD_DATES));
        break;
      case 1:
        line.items[2] = std::string(random_.pick(BAD_TIMES));
        break;
      case 2:
        line.items[3] = std::string(random_.pick(BAD_VALUES));
        break;
      case 3:
      case 11:
        line.items[3] = std::string(random_.pick(TOO_LOW_VALUES));
        break;
      case 4:
        line.items.push_back(std::string(random_.pick(BAD_MARKS)));
        line.gaps.push_back(" ");
        break;
      case 5: {  // one character changed: a date, time or value that may still be good
        std::string& item = line.items[static_cast<std::size_t>(random_.between(1, 3))];
        item[random_.below(item.size())] = random_.chance(0.9)
                                               ? MUTATIONS[random_.below(MUTATIONS.size())]
                                               : random_.pick({'\r', '\0', '\x80', ' ', ','});
        break;
      }
      case 6: {  // a carriage return, a NUL or a high byte inside an item
        std::string& item = line.items[static_cast<std::size_t>(random_.between(1, 3))];
        item.insert(random_.below(item.size() + 1), 1, random_.pick({'\r', '\0', '\x80', '\xff'}));
        break;
      }
      case 7:
        line.end = random_.pick({"\r\r\n", "\r \n"});
        break;
      case 8: {  // eight characters that look like a time
        std::string& item = line.items[2];
        item.clear();
        for (int i = 0; i < 8; ++i) item += "0123456789:.+-:.1"[random_.below(17)];
        break;
      }
      case 9: {  // the time with one character changed
        std::string& item = line.items[2];
        item[random_.below(item.size())] =
            random_.pick({'/', ':', '.', 'a', '+', '-', '9', '\x80'});
        break;
      }
      default:
        line.items[3] += std::string(random_.between(14, 24), '7');  // a long mantissa
        break;
    }
  }

  // Lines that bring a message whichever site they are of.
  void broken(Line& line) {
    switch (random_.between(0, 3)) {
      case 0:  // too few items, perhaps with separators after them
        line.items.resize(static_cast<std::size_t>(random_.between(1, 3)));
        if (random_.chance(0.5)) line.trail = separators();
        break;
      case 1: {  // an identifier of 11 or more characters: its group's own, extended
        std::string& site = line.items[0];
        do {
          site += random_.chance(0.5) ? "0" : "A";
        } while (site.size() < 11 || random_.chance(0.2));
        break;
      }
      case 2:
        line.before += std::string(random_.pick({"\t", ",", " ,\t ,", "\t\t\t", ",,,"})) + "\n";
        break;
      default:  // the items only after column 300
        line.lead = std::string(static_cast<std::size_t>(random_.between(290, 299)), ' ');
        break;
    }
  }

  void finish_file() {
    switch (random_.between(0, 19)) {
      case 0:  // no line feed after the last line
        while (!text_.empty() && (text_.back() == '\n' || text_.back() == '\r')) text_.pop_back();
        break;
      case 1:
        text_ += "\r";
        break;
      case 2:
        text_ += "\n   \n\n";
        break;
      case 3:
        text_ += "\t\n";
        break;
      default:
        break;
    }
  }

  std::vector<Request> make_requests() {
    std::vector<Request> requests;
    if (times_.empty() || random_.chance(0.08)) return requests;
    const int count = random_.between(1, 8);
    for (int i = 0; i < count; ++i) {
      const int kind = random_.between(0, 99);
      auto known = times_.begin();
      std::advance(known, static_cast<long>(random_.below(times_.size())));
      std::string site = known->first;
      if (kind >= 70 && kind < 85) {
        site = upper(random_.pick(pool_));
      } else if (kind >= 85) {  // a near miss: a shorter or longer identifier
        site =
            site.size() > 1 && random_.chance(0.5) ? site.substr(0, site.size() - 1) : site + "0";
      }
      const SiteTimes& times = times_.contains(site) ? times_[site] : known->second;
      // Mostly within the site's last group, whose samples give the result.
      const bool last_group = random_.chance(0.7);
      const std::int64_t low = last_group ? times.starts.back() : times.first;
      const std::int64_t high = last_group ? times.group_last : times.last;
      std::int64_t first = 0;
      std::int64_t second = 0;
      const int where = random_.between(0, 9);
      if (where < 6) {
        first =
            low - 3600 +
            static_cast<std::int64_t>(random_.below(static_cast<std::uint64_t>(high - low + 7200)));
        second = first + static_cast<std::int64_t>(random_.below(static_cast<std::uint64_t>(
                             std::max<std::int64_t>(high - first, 3600))));
      } else if (where < 8) {  // at the first sample of a group
        first = !times.repeated_starts.empty() && random_.chance(0.5)
                    ? random_.pick(times.repeated_starts)
                    : random_.pick(times.starts);
        second = first + random_.between(1, 6 * 3600);
      } else {
        first = random_.chance(0.5) ? low - 40 * DAY : high + random_.between(-3600, 3600);
        second = first + static_cast<std::int64_t>(random_.below(3 * DAY));
      }
      if (random_.chance(0.05)) second = first - static_cast<std::int64_t>(random_.below(DAY));
      if (random_.chance(0.1)) second = high + random_.between(-900, 900);
      requests.push_back(request_on(site, first, second));
    }
    return requests;
  }

  // The identifier as the scan compares it: blank-padded and in upper case.
  static std::string upper(std::string_view written) {
    SiteId site(written);
    CASETRANS(site, "hi");
    return std::string(site.trimmed());
  }

  std::string changed_case(std::string site) {
    for (char& c : site) {
      if (random_.chance(0.5)) {
        if (c >= 'a' && c <= 'z') {
          c = static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
          c = static_cast<char>(c - 'A' + 'a');
        }
      }
    }
    return site;
  }

  std::string separators() {
    std::string s;
    const int count = random_.between(1, 4);
    for (int i = 0; i < count; ++i) s += random_.pick({' ', ',', '\t'});
    return s;
  }

  // Pads the line to `width` characters before its end with blanks after
  // the last item or between the first two.
  void pad_to(Line& line, std::size_t width, bool trailing) {
    const std::size_t now = line.text().size() - line.end.size() - line.before.size();
    if (now >= width) return;
    if (trailing) {
      line.trail += std::string(width - now, ' ');
    } else {
      line.gaps[0] += std::string(width - now, ' ');
    }
  }

  const std::string& date_text(std::int64_t time) {
    const std::int64_t day = floor_div(time, DAY);
    if (day == date_day_ && !date_.empty()) return date_;
    const Calendar c = calendar(time);
    const int first = style_.order == DAY_FIRST ? c.day : c.month;
    const int second = style_.order == DAY_FIRST ? c.month : c.day;
    static constexpr const char* FORMS[] = {"%02d/%02d/%04d", "%d/%d/%04d", "%02d:%02d:%04d",
                                            "%d:%02d/%04d"};
    date_day_ = day;
    date_ = format(FORMS[style_.date_form], first, second, c.year);
    return date_;
  }

  // The date of `time` written another valid way.
  std::string odd_date(std::int64_t time) {
    const Calendar c = calendar(time);
    const int first = style_.order == DAY_FIRST ? c.day : c.month;
    const int second = style_.order == DAY_FIRST ? c.month : c.day;
    switch (random_.between(0, 4)) {
      case 0:
        return format("%d/%d/%04d", first, second, c.year);
      case 1:
        return format("%02d/%02d:%04d", first, second, c.year);
      case 2:  // 16, 17 or 20 characters: the first field zero-padded
        return format("%0*d/%02d/%04d", random_.pick({8, 9, 12}), first, second, c.year);
      case 3:  // over 20 characters: only the first 20 count
        return format("%012d/%02d/%04d", first, second, c.year) +
               std::string(random_.pick({"1", "/x", "99999"}));
      default:
        return format("+%d/%02d/%04d", first, second, c.year);
    }
  }

  std::string time_text(std::int64_t time) const {
    const auto seconds = static_cast<int>(time - floor_div(time, DAY) * DAY);
    const int fields[3] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
    std::string text;
    for (int i = 0; i < 3; ++i) {
      if (i > 0) text += style_.time_form == 2 || (style_.time_form == 3 && i == 2) ? '.' : ':';
      if (fields[i] >= 10 || style_.time_form != 1 || i > 0)
        text += static_cast<char>('0' + fields[i] / 10);
      text += static_cast<char>('0' + fields[i] % 10);
    }
    return text;
  }

  std::string odd_time(std::int64_t time) {
    const Calendar c = calendar(time);
    switch (random_.between(0, 5)) {
      case 0:
        return format("%d:%d:%d", c.hour, c.minute, c.second);
      case 1:
        return format("+%d:%02d:%02d", c.hour, c.minute, c.second);
      case 2:
        return format("%03d:%02d:%02d", c.hour, c.minute, c.second);
      case 3:
        return format("%02d:%02d:%03d", c.hour, c.minute, c.second);
      case 4:
        return c.hour == 0 ? format("-0:%02d:%02d", c.minute, c.second)
                           : format("%02d.%02d:%02d", c.hour, c.minute, c.second);
      default:
        return format("%02d.%02d.%02d", c.hour, c.minute, c.second);
    }
  }

  std::string value_text(double flow) const {
    if (style_.exponent_form) return format("%.4E", flow);
    return format("%.*f", style_.decimals, flow);
  }

  Random random_;
  Style style_;
  std::vector<std::string> pool_;
  std::map<std::string, std::int64_t> clock_;
  std::map<std::string, double> flow_;
  std::map<std::string, SiteTimes> times_;
  std::int64_t date_day_ = 0;
  std::string date_;
  std::string text_;
  int lines_ = 0;
  int limit_ = std::numeric_limits<int>::max();  // lines at most
  int faulty_line_ = 0;
};

// The end of a run in a few words, to show that the files reach every kind.
std::string kind_of(const Outcome& outcome) {
  if (!outcome.ended) return "completed";
  for (const char* kind :
       {"Insufficient entries", "Site identifier greater", "illegal date", "illegal time",
        "cannot read sample value", "illegal sample value", "illegal optional fifth item",
        "improper site sample file", "Too many samples"}) {
    if (outcome.message.find(kind) != std::string::npos) return kind;
  }
  return "other: " + outcome.message;
}

TEST_F(ScanPaths, AgreeOnRandomSiteSampleFiles) {
  constexpr std::uint64_t FIRST_SEED = 1;
  constexpr int SEEDS = 250;
  std::set<std::string> kinds;
  int volumes = 0;
  for (std::uint64_t seed = FIRST_SEED; seed < FIRST_SEED + SEEDS; ++seed) {
    const Trial trial = FileMaker(seed).make();
    Outcome plain;
    ASSERT_EQ(compare(trial, "seed-" + std::to_string(seed), &plain), "") << "seed " << seed;
    kinds.insert(kind_of(plain));
    for (const std::uint64_t bits : plain.results) {
      if (std::bit_cast<double>(bits) > -1e37) ++volumes;
    }
  }
  // The files must reach every end a scan can have, and many volumes.
  for (const char* kind :
       {"completed", "Insufficient entries", "Site identifier greater", "illegal date",
        "illegal time", "cannot read sample value", "illegal sample value",
        "illegal optional fifth item", "improper site sample file"}) {
    EXPECT_TRUE(kinds.contains(kind)) << kind;
  }
  EXPECT_GT(volumes, SEEDS / 2);
}

TEST_F(ScanPaths, AgreeOnShortFilesWithOneFaultyLine) {
  for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
    ASSERT_EQ(compare(FileMaker(seed).make_short(), "short-" + std::to_string(seed)), "")
        << "seed " << seed;
  }
}

// --- the exact boundaries, one row each -------------------------------------

constexpr std::int64_t NEW_YEAR_2000 = 10957 * DAY;

// One sample line of `site`, `step` quarter hours after the start of 2000.
std::string sample(std::string_view site, int step, std::string_view value = "1.50") {
  const Calendar c = calendar(NEW_YEAR_2000 + std::int64_t{900} * step);
  return std::string(site) +
         format(" %02d/%02d/%04d %02d:%02d:%02d ", c.day, c.month, c.year, c.hour, c.minute,
                c.second) +
         std::string(value);
}

// `count` lines of `site` at quarter-hour steps from step `first`.
std::string group(std::string_view site, int count, int first = 0) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += sample(site, first + i, format("%.2f", 1 + (i % 7) * 0.25)) + "\n";
  }
  return text;
}

// The line blank-padded to `width` characters, and its line feed.
std::string padded(const std::string& line, std::size_t width) {
  return line + std::string(width > line.size() ? width - line.size() : 0, ' ') + "\n";
}

// `head`, blanks up to column `column`, `tail` from that column, a line feed.
std::string at_column(const std::string& head, std::size_t column, std::string_view tail) {
  return head + std::string(column - 1 - head.size(), ' ') + std::string(tail) + "\n";
}

// Lines of `site` filling exactly `bytes` bytes; `lines` gets their count.
std::string filler(std::string_view site, std::size_t bytes, int& lines) {
  const std::size_t length = sample(site, 0).size() + 1;
  lines = static_cast<int>(bytes / length) - 1;
  std::string text = group(site, lines);
  text += padded(sample(site, lines), bytes - text.size() - 1);
  ++lines;
  return text;
}

std::string insufficient(int line) {
  return " Insufficient entries on line " + std::to_string(line) +
         " of site sample file sites.txt.";
}
std::string too_long(int line) {
  return " Site identifier greater than 10 characters in length at line " + std::to_string(line) +
         " of file sites.txt.";
}
std::string bad(std::string_view what, int line, std::string_view tail = "") {
  return " Error: " + std::string(what) + std::to_string(line) + " of site sample file sites.txt" +
         std::string(tail);
}
std::string bad_date(int line) { return bad("illegal date at line ", line); }
std::string bad_time(int line) { return bad("illegal time at line ", line); }
std::string unreadable(int line) { return bad("cannot read sample value at line ", line); }
std::string too_low(int line) {
  return bad("illegal sample value at line ", line, "; lower limit is -1.0E37.");
}
std::string bad_mark(int line) {
  return bad("illegal optional fifth item on line ", line, "; item must be \"x\" if present.");
}
const std::string IMPROPER =
    " File sites.txt is an improper site sample file; check it with BORDMAK.";

TEST_F(ScanPaths, AgreeAtEveryBoundary) {
  // GAUGE1, BORE1, RIVERSIDE2 and W\x80EIR are asked for; GAUGE10 and the rest
  // are not.
  const std::vector<Request> requests = {
      request_on("GAUGE1", NEW_YEAR_2000, NEW_YEAR_2000 + DAY),
      request_on("GAUGE1", NEW_YEAR_2000 + 3600, NEW_YEAR_2000 + 7200),
      request_on("BORE1", NEW_YEAR_2000, NEW_YEAR_2000 + 1800),
      request_on("RIVERSIDE2", NEW_YEAR_2000, NEW_YEAR_2000 + DAY),
      request_on("W\x80\x45IR", NEW_YEAR_2000, NEW_YEAR_2000 + DAY),
  };
  constexpr std::size_t EDGE = std::size_t{1} << 18;  // the read buffer
  int n[4] = {};
  const std::string edge_0 = filler("GAUGE10", EDGE - 40, n[0]);
  const std::string edge_1 = filler("GAUGE10", EDGE - 10, n[1]);
  const std::string edge_2 = filler("GAUGE1", EDGE - 20, n[2]);
  const std::string edge_3 = filler("GAUGE1", EDGE, n[3]);
  const std::string x_line = sample("BORE1", 3) + " x\n";

  struct Row {
    const char* what;
    std::string text;
    std::string message;  // of the plain reading; "" when the scan completes
  };
  // Most odd lines follow plain lines of their group, where the fast path
  // takes lines in place.
  const std::string head = group("GAUGE1", 2);
  const std::string other = group("GAUGE10", 2);
  const Row rows[] = {
      {"three items, site not asked for", other + sample("GAUGE10", 2, "") + "\n", insufficient(3)},
      {"eleven characters after a ten-character group",
       group("GAUGE10000", 2) + sample("GAUGE100001", 2) + "\n", too_long(3)},
      {"identifiers alike in their first eight characters",
       group("RIVERSIDE1", 2) + group("RIVERSIDE2", 2, 2) + group("RIVERSIDE1", 2, 4), ""},
      {"a longer identifier, then its prefix", group("GAUGE10", 3) + group("GAUGE1", 5, 3), ""},
      {"site, longer identifier, site again: the last group counts",
       group("GAUGE1", 4) + group("GAUGE10", 4, 4) + group("GAUGE1", 2, 8), ""},
      {"one group in changing case",
       group("bore1", 2) + group("BORE1", 1, 2) + group("Bore1", 1, 3) + x_line, ""},
      {"lines of 63, 64 and 65 characters, then three items",
       other + padded(sample("GAUGE10", 2), 63) + padded(sample("GAUGE10", 3), 64) +
           padded(sample("GAUGE10", 4), 65) + sample("GAUGE10", 5, "") + "\n",
       insufficient(6)},
      {"three items on a line of 63 characters",
       other + padded(sample("GAUGE10", 2, ""), 63) + group("GAUGE10", 2, 3), insufficient(3)},
      {"values at columns 62 and 64, site not asked for",
       other + at_column(sample("GAUGE10", 2, ""), 62, "1.5") +
           at_column(sample("GAUGE10", 3, ""), 64, "1.5") + group("GAUGE10", 1, 4),
       ""},
      {"values at columns 62 and 64, site asked for",
       head + at_column(sample("GAUGE1", 2, ""), 62, "1.5") +
           at_column(sample("GAUGE1", 3, ""), 64, "2.5") + group("GAUGE1", 1, 4),
       ""},
      {"the time at column 64 and no value",
       other + at_column("GAUGE10 01/01/2000", 64, "00:30:00"), insufficient(3)},
      {"three items and a blank before CR LF", other + sample("GAUGE10", 2, "") + "\r\n",
       insufficient(3)},
      {"a line of tabs", other + "\t\t\n" + group("GAUGE10", 1, 2), insufficient(3)},
      {"a line of commas", other + ",,\n", insufficient(3)},
      {"blank, empty and CR LF lines count in line numbers",
       head + "\n   \n\r\n" + group("GAUGE1", 1, 2) + "GAUGE1 x y\n", insufficient(7)},
      {"a bad date, site not asked for",
       other + "GAUGE10 32/01/2000 00:30:00 1.5\n" + group("GAUGE1", 2), ""},
      {"a bad date, site asked for", head + "GAUGE1 29/02/2001 00:30:00 1.5\n", bad_date(3)},
      {"the date before with a character more", head + "GAUGE1 01/01/20000 00:30:00 1.5\n",
       bad_date(3)},
      {"the date before with a character less", head + "GAUGE1 01/01/200 00:30:00 1.5\n",
       bad_date(3)},
      {"a date of 21 characters whose first 20 are good",
       head + "GAUGE1 000000000001/01/2000x 00:30:00 1.5\n" + group("GAUGE1", 1, 3), ""},
      {"a date of 21 characters whose first 20 are not",
       head + "GAUGE1 0000000000001/01/2000 00:30:00 1.5\n", bad_date(3)},
      {"the date changes within a group", group("GAUGE1", 100), ""},
      {"hour 24", head + "GAUGE1 01/01/2000 24:00:00 1\n", bad_time(3)},
      {"second 60", head + "GAUGE1 01/01/2000 23:59:60 1\n", bad_time(3)},
      {"a letter in the hour", head + "GAUGE1 01/01/2000 1a:00:00 1\n", bad_time(3)},
      {"a colon in the minutes", head + "GAUGE1 01/01/2000 00:3::00 1.50\n", bad_time(3)},
      {"a letter in the seconds", head + "GAUGE1 01/01/2000 00:30:0a 1.50\n", bad_time(3)},
      {"no seconds", head + "GAUGE1 01/01/2000 12:30 1\n", bad_time(3)},
      {"a good time and one character more", head + "GAUGE1 01/01/2000 12:00:00x 1\n", bad_time(3)},
      {"nine characters whose first eight are another time",
       head + "GAUGE1 01/01/2000 00:30:001 1\n" + group("GAUGE1", 1, 3), ""},
      {"times of 7, 8 and 9 characters",
       head + "GAUGE1 01/01/2000 -0:30:00 1\nGAUGE1 01/01/2000 1:00:00 1\n"
              "GAUGE1 01/01/2000 +1:15:00 2\nGAUGE1 01/01/2000 001:30:00 3\n"
              "GAUGE1 01/01/2000 01.45.00 4\nGAUGE1 01/01/2000 02:00.00 5\n",
       ""},
      {"values at their limits and in odd forms",
       head + "GAUGE1 01/01/2000 00:30:00 -1.0E37\nGAUGE1 01/01/2000 00:45:00 1.5E+\n"
              "GAUGE1 01/01/2000 01:00:00 -0.0\nGAUGE1 01/01/2000 01:15:00 .5\n"
              "GAUGE1 01/01/2000 01:30:00 5.\nGAUGE1 01/01/2000 01:45:00 1.0E37\n"
              "GAUGE1 01/01/2000 02:00:00 12345678901234567890123\n"
              "GAUGE1 01/01/2000 02:15:00 5.1193E+00\nGAUGE1 01/01/2000 02:30:00 1e-400\n"
              "GAUGE1 01/01/2000 02:45:00 1234567890123456\n"
              "GAUGE1 01/01/2000 03:00:00 0.000000000000001\n"
              "GAUGE1 01/01/2000 03:15:00 999999999999999e22\n",
       ""},
      // Odd flows at steps 4 to 8 lie inside the second request on GAUGE1
      // (01:00 to 02:00), so that each one counts in its volume.
      {"flows of nine characters in a run of lines laid out alike",
       group("GAUGE1", 4) + sample("GAUGE1", 4, "189.02317") + "\n" +
           sample("GAUGE1", 5, "189.26641") + "\n" + sample("GAUGE1", 6, "12345678.") + "\n" +
           sample("GAUGE1", 7, "1.2345678") + "\n" + sample("GAUGE1", 8, "1.2345670") + "\n" +
           group("GAUGE1", 3, 9),
       ""},
      {"exponents in a run of lines laid out alike",
       group("GAUGE1", 4) + sample("GAUGE1", 4, "5.1193E+00") + "\n" +
           sample("GAUGE1", 5, "5.1193e-02") + "\n" + sample("GAUGE1", 6, "51193.D+01") + "\n" +
           sample("GAUGE1", 7, ".5E+2") + "\n" + sample("GAUGE1", 8, "-5.1E+01") + "\n" +
           sample("GAUGE1", 9, "1.5+3") + "\n" + sample("GAUGE1", 10, "5.1E+1") + "\n" +
           sample("GAUGE1", 11, "5E-23") + "\n" + group("GAUGE1", 3, 12),
       ""},
      {"a letter for the exponent's sign",
       head + sample("GAUGE1", 2, "5.1E+00") + "\n" + sample("GAUGE1", 3, "5.1EE00") + "\n",
       unreadable(4)},
      {"an exponent digit missing",
       head + sample("GAUGE1", 2, "5.1E+00") + "\n" + sample("GAUGE1", 3, "5.1E+0x") + "\n",
       unreadable(4)},
      {"below -1.0E37", head + sample("GAUGE1", 2, "-1.1E37") + "\n", too_low(3)},
      {"beyond the double range", head + sample("GAUGE1", 2, "1E400") + "\n", unreadable(3)},
      {"two decimal points", head + sample("GAUGE1", 2, "1.2.3") + "\n", unreadable(3)},
      {"a lone sign", head + sample("GAUGE1", 2, "+") + "\n", unreadable(3)},
      {"a NUL byte in the value", head + sample("GAUGE1", 2, std::string_view("1\0", 2)) + "\n",
       unreadable(3)},
      {"a CR alone inside a line, site asked for", head + sample("GAUGE1", 2) + " \r x\n",
       bad_mark(3)},
      {"a CR inside the value", head + sample("GAUGE1", 2) + "\r\r\n", unreadable(3)},
      {"a CR inside a line, site not asked for",
       other + sample("GAUGE10", 2) + "\r x\n" + sample("GAUGE10", 3) + "\r\r\n", ""},
      {"the mark x followed by a comma, and more items",
       head + sample("GAUGE1", 2) + " x,\n" + sample("GAUGE1", 3) + " X y z\n" +
           group("GAUGE1", 1, 4),
       ""},
      {"a fifth item xx", head + sample("GAUGE1", 2) + " xx\n", bad_mark(3)},
      {"a fifth item y", head + sample("GAUGE1", 2) + " y\n", bad_mark(3)},
      {"a comma in the value", head + sample("GAUGE1", 2, "1,5") + "\n", bad_mark(3)},
      {"high bytes in an identifier", group("W\x80\x45IR", 2) + group("w\x80\x65ir", 2, 2), ""},
      {"a NUL byte in an identifier", group(std::string_view("NUL\0ID", 6), 3), ""},
      {"the last line without a line feed", head + sample("GAUGE1", 2), ""},
      {"three items on the last line without a line feed", other + sample("GAUGE10", 2, ""),
       insufficient(3)},
      {"a lone CR at the end", head + "\r", ""},
      {"an item after column 300 is not read",
       head + sample("GAUGE1", 2) + " x" + std::string(300, ' ') + "y\n", ""},
      {"items only after column 300 make a blank line",
       std::string(300, ' ') + sample("GAUGE10", 0, "") + "\n" + sample("GAUGE1", 1, "") + "\n",
       insufficient(2)},
      {"a value cut at column 300", head + at_column(sample("GAUGE1", 2, ""), 298, "1.5y"), ""},
      {"a step back in time", group("GAUGE1", 1, 3) + group("GAUGE1", 1, 1) + group("GAUGE1", 1, 6),
       ""},
      {"the first two samples at one time",
       group("GAUGE1", 1, 4) + group("GAUGE1", 1, 4) + group("GAUGE1", 3, 6), IMPROPER},
      {"a line of 63 characters across the read buffer's edge",
       edge_0 + padded(sample("GAUGE10", 1), 63) + sample("GAUGE10", 2, "") + "\n",
       insufficient(n[0] + 2)},
      {"three items across the read buffer's edge", edge_1 + sample("GAUGE10", 1, "") + "\n",
       insufficient(n[1] + 1)},
      {"a bad value across the read buffer's edge", edge_2 + sample("GAUGE1", 1, "1.5e") + "\n",
       unreadable(n[2] + 1)},
      {"a bad mark at the read buffer's edge", edge_3 + sample("GAUGE1", 1) + " y\n",
       bad_mark(n[3] + 1)},
      {"the last line without a line feed, after a full read buffer",
       edge_3 + group("GAUGE10", 1) + group("GAUGE1", 8) + sample("GAUGE1", 8, "2"), ""},
  };
  int row_number = 0;
  for (const Row& row : rows) {
    Outcome plain;
    const Trial trial{row.text, requests};
    EXPECT_EQ(compare(trial, "row-" + std::to_string(++row_number), &plain), "") << row.what;
    EXPECT_EQ(plain.message, row.message) << row.what;
  }
}

// A group may hold MAXSAMP usable samples; any further line ends the run,
// a plain one or one marked x.
TEST_F(ScanPaths, AgreeAtTheSampleLimit) {
  const std::string full = group("GAUGE1", MAXSAMP);
  for (const char* further : {"", " x"}) {
    const Trial trial{full + sample("GAUGE1", MAXSAMP) + further + "\n",
                      {request_on("GAUGE1", NEW_YEAR_2000, NEW_YEAR_2000 + DAY)}};
    Outcome plain;
    EXPECT_EQ(compare(trial, "sample-limit", &plain), "") << further;
    EXPECT_EQ(plain.message,
              " Too many samples for site GAUGE1. Increase MAXSAMP and re-compile program.")
        << further;
  }
}

}  // namespace
}  // namespace teklind

namespace teklind {
namespace {

// --- the group rules and their warnings, one row each ------------------------

TEST_F(ScanPaths, KeepTheGroupRulesAndWarnOfWhatTheyHide) {
  // Every request asks for the volume from 0:00 to 3:00 on 1 January 2000.
  const auto line = [](std::string_view site, std::string_view time, std::string_view rest) {
    return std::string(site) + " 01/01/2000 " + std::string(time) + " " + std::string(rest) + "\n";
  };
  const auto steady = [&](std::string_view site) {
    return line(site, "00:00:00", "1") + line(site, "03:00:00", "1");
  };
  const auto back = [](std::string_view site, int at) {
    return "teklind: warning: sample of site " + std::string(site) + " at line " +
           std::to_string(at) + " of sites.txt is earlier than the one before it\n";
  };
  const auto groups = [](std::string_view site, int count, int last) {
    return "teklind: warning: site " + std::string(site) + " is in " + std::to_string(count) +
           " separate groups of sites.txt; only the last, from line " + std::to_string(last) +
           ", counts\n";
  };
  const double STEADY = 10800;  // one unit a second for three hours
  struct Row {
    const char* what;
    std::string text;
    std::vector<std::string> sites;  // requested, in dates-file order
    std::vector<double> results;
    std::string warnings;
  };
  const std::vector<Row> rows = {
      {"samples going back in time: the volume as the file gives it, and a word",
       line("A", "00:00:00", "1") + line("A", "02:00:00", "10") + line("A", "01:00:00", "100") +
           line("A", "03:00:00", "1"),
       {"A"},
       {205200},
       back("A", 3)},
      {"back in time across a date",
       line("A", "00:00:00", "1") + "A 31/12/1999 23:00:00 1\n" + line("A", "03:00:00", "1"),
       {"A"},
       {STEADY},
       back("A", 2)},
      {"a sample at the time of the one before it is not earlier",
       line("A", "00:00:00", "1") + line("A", "01:00:00", "1") + line("A", "01:00:00", "1") +
           line("A", "03:00:00", "1"),
       {"A"},
       {STEADY},
       ""},
      {"a line marked x is no sample, earlier or not",
       line("A", "00:00:00", "1") + line("A", "03:00:00", "1") + line("A", "01:00:00", "5 x"),
       {"A"},
       {STEADY},
       ""},
      {"a site no request names is not read, so not warned of",
       line("B", "02:00:00", "1") + line("B", "01:00:00", "1") + steady("A"),
       {"A"},
       {STEADY},
       ""},
      {"the last of two groups counts, and the site is named",
       line("A", "00:00:00", "9") + line("A", "03:00:00", "9") + steady("B") + steady("A"),
       {"A", "B"},
       {STEADY, STEADY},
       groups("A", 2, 5)},
      {"a last group of lines all marked x leaves no usable samples",
       steady("A") + line("B", "00:00:00", "1") + line("A", "00:00:00", "1 x"),
       {"A"},
       {NO_USABLE_SAMPLES},
       groups("A", 2, 4)},
      {"the same site in another case continues its group",
       line("a", "00:00:00", "1") + "\n" + line("A", "03:00:00", "1"),
       {"A"},
       {STEADY},
       ""},
      {"a site that is not in the file", steady("A"), {"C"}, {NOT_IN_SITE_SAMPLE_FILE}, ""},
      {"a few sites named one by one, then their count",
       steady("A") + steady("B") + steady("C") + steady("D") + steady("A") + steady("B") +
           steady("C") + steady("D"),
       {"D", "C", "B", "A"},
       {STEADY, STEADY, STEADY, STEADY},
       groups("D", 2, 15) + groups("C", 2, 13) + groups("B", 2, 11) +
           "teklind: warning: 4 requested sites in all are in more than one group; the first 3 "
           "are shown\n"},
      {"a few samples named one by one, then their count",
       line("A", "00:00:00", "1") + line("A", "02:00:00", "1") + line("A", "01:00:00", "1") +
           line("A", "02:00:00", "1") + line("A", "01:00:00", "1") + line("A", "02:00:00", "1") +
           line("A", "01:00:00", "1") + line("A", "02:00:00", "1") + line("A", "01:00:00", "1") +
           line("A", "03:00:00", "1"),
       {"A"},
       {STEADY},
       back("A", 3) + back("A", 5) + back("A", 7) +
           "teklind: warning: 4 samples in all are earlier than the one before them; the first "
           "3 are shown\n"},
  };
  for (const Row& row : rows) {
    Trial trial{row.text, {}};
    for (const std::string& site : row.sites) {
      trial.requests.push_back(request_on(site, NEW_YEAR_2000, NEW_YEAR_2000 + 3 * 3600));
    }
    Outcome plain;
    EXPECT_EQ(compare(trial, "rules", &plain), "") << row.what;
    std::vector<double> results;
    for (const std::uint64_t bits : plain.results) results.push_back(std::bit_cast<double>(bits));
    EXPECT_EQ(results, row.results) << row.what;
    EXPECT_EQ(plain.err, row.warnings) << row.what;
    EXPECT_EQ(plain.out, "") << row.what;
  }
}

// Every kernel this build holds is held against the line-by-line reading
// above; one this processor cannot run is said to be left out.
TEST(ScanKernels, EveryBuiltKernelRunsHere) {
  EXPECT_TRUE(scan::runs_here(scan::Kernel::Portable));
  EXPECT_TRUE(scan::runs_here(scan::chosen_kernel()));
  std::string skipped;
  for (const scan::Kernel kernel : scan::built_kernels()) {
    if (!scan::runs_here(kernel)) skipped += std::string(" ") + scan::kernel_name(kernel);
  }
  std::printf("scan kernel chosen here: %s\n", scan::kernel_name(scan::chosen_kernel()));
  if (!skipped.empty()) {
    GTEST_SKIP() << "NOT held against the line-by-line reading on this processor:" << skipped;
  }
}

}  // namespace
}  // namespace teklind

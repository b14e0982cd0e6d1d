// Test support: random site sample files built like real ones (long groups
// of one site at quarter-hour steps, sites coming back in later groups, each
// file with its own separators, line ends and date, time and number forms)
// with rare odd lines sprinkled in, and the requests to ask of them. Used by
// the scan tests; the same seed makes the same file.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "driver/tables.h"
#include "text/casetran.h"
#include "text/dateorder.h"

namespace teklind::testing {

inline constexpr std::int64_t DAY = 86400;

// A site sample file and what the scan is asked about it.
struct Trial {
  std::string text;
  std::vector<Request> requests;
  double factor = 86400;
  std::int32_t order = DAY_FIRST;
};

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

inline std::string format(const char* layout, auto... values) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, layout, values...);
  return buffer;
}

inline std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

struct Calendar {
  int day, month, year, hour, minute, second;
};

// A point in time given as seconds from 1 January 1970.
inline Calendar calendar(std::int64_t time) {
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

inline Request request_on(std::string_view site, std::int64_t first, std::int64_t second) {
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

}  // namespace teklind::testing

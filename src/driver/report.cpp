#include "driver/report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/options.h"
#include "files/slots.h"
#include "text/dateorder.h"
#include "text/layout.h"
#include "timevol/dat2iso.h"

namespace teklind {

namespace {

// The chart's frame, in pixels: the plot area is PLOT_WIDTH columns wide,
// and each column keeps at most four samples (below), so a chart holds at
// most 4 * PLOT_WIDTH points of flow whatever the group's length.
constexpr int CHART_WIDTH = 760;
constexpr int CHART_HEIGHT = 300;
constexpr int LEFT = 72;
constexpr int TOP = 16;
constexpr int PLOT_WIDTH = 664;
constexpr int PLOT_HEIGHT = 226;
// Below the time axis's dates: a row for each kind of mark a chart has
// (qualifier codes, rows without flow), then its legend.
constexpr int ROW_HEIGHT = 16;
constexpr int LEGEND_HEIGHT = 20;
constexpr int ROWS_TOP = TOP + PLOT_HEIGHT + 34;

// The qualifier codes' meanings where they are the usual ones.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> CODE_WORDS = {
    {{"P", "provisional"}, {"A", "approved"}, {"e", "estimated"}, {"R", "revised"}}};

// Colours of the Okabe-Ito set, which stay apart under the common colour
// blindnesses: blue for the flow, orange for the area integrated,
// vermilion for the two moments, grey for gaps; bluish green, yellow and
// sky blue for the qualifier codes (grey past three), reddish purple for
// estimated samples, black for the samples excluded and the rows without
// a flow.
constexpr std::string_view STYLE = R"(
body{font-family:sans-serif;margin:1.5em;color:#111;max-width:64em}
dl{display:grid;grid-template-columns:max-content auto;gap:.2em 1em}dt{font-weight:bold}dd{margin:0}
figure{margin:1.5em 0}figcaption{font-size:.95em}
table{border-collapse:collapse}th,td{border:1px solid #999;padding:.2em .5em;text-align:left}
td.n{text-align:right;font-variant-numeric:tabular-nums}
svg{max-width:100%;height:auto}
.flow{fill:none;stroke:#0072B2;stroke-width:1.5}
.area{fill:#E69F00;fill-opacity:.45;stroke:none}
.moment{stroke:#D55E00;stroke-width:2;stroke-dasharray:6 3}
.gap{fill:#999;fill-opacity:.3}
.excluded{fill:#fff;stroke:#000;stroke-width:1.2}
.estimated{fill:#CC79A7;stroke:#fff;stroke-width:.6}
.nodata{fill:#000;fill-opacity:.55}
.code0{fill:#009E73}.code1{fill:#F0E442}.code2{fill:#56B4E9}.code3{fill:#BBB}
.band text{font-size:10px}
.superseded{color:#8a3b00;font-weight:bold}
svg.rules{position:absolute;width:0;height:0}
.axis{stroke:#333;stroke-width:1}.grid{stroke:#ddd;stroke-width:1}
svg text{font-size:11px;fill:#222}
)";

std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A coordinate with two decimals: enough for a pixel, short in the page.
std::string px(double value) {
  if (!std::isfinite(value)) value = 0;
  const double rounded = std::round(value * 100) / 100;
  std::string text = shortest_decimal(rounded == 0 ? 0.0 : rounded);
  return text;
}

std::string zone_words(const std::optional<std::int32_t>& offset) {
  if (!offset) return "none (times as the files write them)";
  return "UTC" + iso_offset_text(*offset);
}

// A step of 1, 2 or 5 times a power of ten, near `range` / `count`.
double nice_step(double range, int count) {
  const double raw = range / count;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0}) {
    if (m * power >= raw) return m * power;
  }
  return 10 * power;
}

// Time steps between ticks, in seconds: round to the clock, then to the
// calendar's days and weeks.
constexpr std::array<std::int64_t, 17> TIME_STEPS = {
    60,         300,        900,         1800,        3600,        3 * 3600,
    6 * 3600,   12 * 3600,  86400,       2 * 86400,   7 * 86400,   14 * 86400,
    28 * 86400, 91 * 86400, 182 * 86400, 364 * 86400, 3640 * 86400};

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The request's length, and the stretch a chart of it shows: a tenth of
// the window either side, at least an hour; in seconds from its first
// moment.
struct View {
  double length = 0;
  double lo = 0;
  double hi = 0;
};

View view_of(const Request& request) {
  View view;
  view.length = static_cast<double>(request.second_day - request.first_day) * 86400 +
                (request.second_seconds - request.first_seconds);
  const double margin = std::max(std::abs(view.length) * 0.1, 3600.0);
  view.lo = std::min(0.0, view.length) - margin;
  view.hi = std::max(0.0, view.length) + margin;
  return view;
}

bool estimated(std::string_view code) {
  // A code of several parts (A:e, "A, e") is estimated where one part is.
  std::size_t start = 0;
  for (std::size_t k = 0; k <= code.size(); ++k) {
    if (k < code.size() && code[k] != ':' && code[k] != ',' && code[k] != ' ' && code[k] != ';')
      continue;
    const std::string_view part = code.substr(start, k - start);
    if (part == "e" || part == "E") return true;
    start = k + 1;
  }
  return false;
}

std::string code_meaning(std::string_view code) {
  std::string words;
  std::size_t start = 0;
  for (std::size_t k = 0; k <= code.size(); ++k) {
    if (k < code.size() && code[k] != ':' && code[k] != ',' && code[k] != ' ' && code[k] != ';')
      continue;
    const std::string_view part = code.substr(start, k - start);
    start = k + 1;
    for (const auto& [known, word] : CODE_WORDS) {
      if (part != known) continue;
      words += (words.empty() ? "" : ", ") + std::string(word);
    }
  }
  return words;
}

// One chart's drawing: times in seconds from the request's first moment.
class Chart {
 public:
  Chart(const Request& request, const SampleColumns& samples, const GroupMarks& marks)
      : request_(request), samples_(samples), marks_(marks) {
    const View view = view_of(request);
    length_ = view.length;
    lo_ = view.lo;
    hi_ = view.hi;
  }

  double time(std::int32_t i) const {
    return static_cast<double>(samples_.days[i] - request_.first_day) * 86400 +
           (samples_.seconds[i] - request_.first_seconds);
  }
  double time(const ExcludedSample& sample) const {
    return static_cast<double>(sample.day - request_.first_day) * 86400 +
           (sample.seconds - request_.first_seconds);
  }
  std::string_view code(std::uint8_t number) const {
    return marks_.codes != nullptr && number < marks_.codes->size()
               ? std::string_view((*marks_.codes)[number])
               : std::string_view();
  }

  // The first pass: which samples are in view (with one either side, so
  // that the line runs to the edges), the flows' range, the shortest step.
  bool measure() {
    for (std::int32_t i = 0; i < samples_.n; ++i) {
      const double t = time(i);
      if (t < lo_ || t > hi_) continue;
      if (first_ < 0) first_ = i;
      last_ = i;
    }
    if (first_ < 0) {
      // No sample in view: the neighbours of the window still show where
      // the samples lie.
      for (std::int32_t i = 0; i + 1 < samples_.n; ++i) {
        if (time(i) < lo_ && time(i + 1) > hi_) first_ = last_ = i;
      }
      if (first_ < 0) return false;
    }
    first_ = std::max(first_ - 1, 0);
    last_ = std::min(last_ + 1, samples_.n - 1);
    low_ = 0;
    high_ = 0;
    shortest_ = std::numeric_limits<double>::infinity();
    for (std::int32_t i = first_; i <= last_; ++i) {
      low_ = std::min(low_, samples_.flows[i]);
      high_ = std::max(high_, samples_.flows[i]);
      if (i > first_) {
        const double step = time(i) - time(i - 1);
        if (step > 0) shortest_ = std::min(shortest_, step);
      }
    }
    for (std::int32_t k = 0; k < marks_.excluded_count; ++k) {
      const ExcludedSample& sample = marks_.excluded[k];
      const double t = time(sample);
      if (t < lo_ || t > hi_) continue;
      if (std::isnan(sample.flow)) {
        ++no_flow_shown_;
        continue;
      }
      // One whose flow would stretch the axis past the doubles is left out.
      const double low = std::min(low_, sample.flow);
      const double high = std::max(high_, sample.flow);
      if (!std::isfinite(high - low)) continue;
      ++excluded_shown_;
      low_ = low;
      high_ = high;
    }
    if (marks_.qualifiers != nullptr) {
      for (std::int32_t i = first_; i <= last_ && !coded_; ++i) coded_ = marks_.qualifiers[i] != 0;
    }
    if (!(high_ > low_)) high_ = low_ + 1;
    if (!std::isfinite(high_ - low_)) return false;
    return true;
  }

  // Rows below the time axis, and the legend where the chart has marks.
  int rows() const { return (coded_ ? 1 : 0) + (no_flow_shown_ > 0 ? 1 : 0); }
  bool has_marks() const { return coded_ || excluded_shown_ > 0 || no_flow_shown_ > 0; }
  int height() const {
    return has_marks() ? ROWS_TOP + rows() * ROW_HEIGHT + LEGEND_HEIGHT : CHART_HEIGHT;
  }
  std::int32_t excluded_shown() const { return excluded_shown_; }
  std::int32_t no_flow_shown() const { return no_flow_shown_; }
  bool coded() const { return coded_; }

  double x(double t) const { return LEFT + (t - lo_) / (hi_ - lo_) * PLOT_WIDTH; }
  double y(double flow) const { return TOP + (high_ - flow) / (high_ - low_) * PLOT_HEIGHT; }

  // The flow's line, and the area integrated, from the samples reduced to
  // each pixel column's first, last, lowest and highest: every spike keeps
  // its height, and a column never holds more than four points.
  void draw(std::string& svg, bool shade) {
    std::string line;
    std::string area;
    std::string gaps;
    int gap_count = 0;
    const double gap_step = std::max(shortest_ * 10, (hi_ - lo_) / 100);
    std::int32_t column = std::numeric_limits<std::int32_t>::min();
    std::array<std::int32_t, 4> kept{};  // first, last, lowest, highest
    bool started_area = false;
    double area_start_flow = 0;

    if (coded_) column_codes_.assign(PLOT_WIDTH + 2, -1);
    std::string estimates;
    std::int32_t estimated_column = std::numeric_limits<std::int32_t>::min();
    const auto add_point = [&](std::int32_t i) {
      const double t = time(i);
      const std::string point = px(x(t)) + "," + px(y(samples_.flows[i]));
      line += line.empty() ? "M" : "L";
      line += point;
      if (shade && t > 0 && t < length_) {
        area += "L" + point;
      }
    };
    const auto flush = [&]() {
      if (column == std::numeric_limits<std::int32_t>::min()) return;
      std::array<std::int32_t, 4> order = kept;
      std::sort(order.begin(), order.end());
      for (std::size_t k = 0; k < order.size(); ++k) {
        if (k == 0 || order[k] != order[k - 1]) add_point(order[k]);
      }
    };
    for (std::int32_t i = first_; i <= last_; ++i) {
      const double t = time(i);
      if (i > first_) {
        const double before = time(i - 1);
        if (t - before > gap_step && gap_count < 100) {
          ++gap_count;
          gaps +=
              "<rect class=\"gap\" x=\"" + px(std::max(x(before), double{LEFT})) + "\" y=\"" +
              std::to_string(TOP) + "\" width=\"" +
              px(std::min(x(t), double{LEFT + PLOT_WIDTH}) - std::max(x(before), double{LEFT})) +
              "\" height=\"" + std::to_string(PLOT_HEIGHT) + "\"><title>gap of " +
              shortest_decimal(std::round((t - before) / 60)) +
              " minutes between samples</title></rect>";
        }
        // The flow at the two moments, as the integration takes it: the
        // straight line between the samples either side.
        if (shade && !started_area && before <= 0 && t >= 0 && t > before) {
          area_start_flow = samples_.flows[i - 1] + (samples_.flows[i] - samples_.flows[i - 1]) *
                                                        (0 - before) / (t - before);
          started_area = true;
        }
        if (shade && before <= length_ && t >= length_ && t > before) {
          end_flow_ = samples_.flows[i - 1] + (samples_.flows[i] - samples_.flows[i - 1]) *
                                                  (length_ - before) / (t - before);
        }
      }
      if (shade && !started_area && t == 0) {
        area_start_flow = samples_.flows[i];
        started_area = true;
      }
      const double where = std::clamp((t - lo_) / (hi_ - lo_) * PLOT_WIDTH, -1.0, PLOT_WIDTH + 0.0);
      const auto c = static_cast<std::int32_t>(std::floor(where));
      if (coded_) {
        // Each pixel column shows the code of its first sample, and a
        // mark where one of its samples is estimated.
        const std::uint8_t number = marks_.qualifiers[i];
        std::int16_t& shown = column_codes_[static_cast<std::size_t>(c + 1)];
        if (shown < 0) shown = number;
        if (c != estimated_column && c >= 0 && c < PLOT_WIDTH && estimated(code(number))) {
          estimated_column = c;
          ++estimated_shown_;
          estimates += "<circle class=\"estimated\" cx=\"" + px(x(t)) + "\" cy=\"" +
                       px(y(samples_.flows[i])) + "\" r=\"2.5\"/>";
        }
      }
      if (c != column) {
        flush();
        column = c;
        kept = {i, i, i, i};
        continue;
      }
      kept[1] = i;
      if (samples_.flows[i] < samples_.flows[kept[2]]) kept[2] = i;
      if (samples_.flows[i] > samples_.flows[kept[3]]) kept[3] = i;
    }
    flush();
    svg += gaps;
    if (shade && started_area) {
      const std::string base = px(y(0));
      svg += "<path class=\"area\" d=\"M" + px(x(0)) + "," + base + "L" + px(x(0)) + "," +
             px(y(area_start_flow)) + area + "L" + px(x(length_)) + "," + px(y(end_flow_)) + "L" +
             px(x(length_)) + "," + base + "Z\"/>";
    }
    svg += "<path class=\"flow\" d=\"" + line + "\"/>";
    svg += estimates;
  }

  // The samples marked x, as hollow circles not joined to the line: in
  // each pixel column the lowest and the highest, so that a crowd of them
  // costs no more than two circles a column and a spike among them stays.
  void excluded(std::string& svg) const {
    if (excluded_shown_ == 0) return;
    std::vector<double> lowest(PLOT_WIDTH + 1, std::numeric_limits<double>::infinity());
    std::vector<double> highest(PLOT_WIDTH + 1, -std::numeric_limits<double>::infinity());
    for (std::int32_t k = 0; k < marks_.excluded_count; ++k) {
      const ExcludedSample& sample = marks_.excluded[k];
      const double t = time(sample);
      if (t < lo_ || t > hi_ || std::isnan(sample.flow) || sample.flow < low_ ||
          sample.flow > high_)
        continue;
      const auto c = static_cast<std::size_t>(
          std::clamp((t - lo_) / (hi_ - lo_) * PLOT_WIDTH, 0.0, PLOT_WIDTH + 0.0));
      lowest[c] = std::min(lowest[c], sample.flow);
      highest[c] = std::max(highest[c], sample.flow);
    }
    for (std::size_t c = 0; c < lowest.size(); ++c) {
      if (highest[c] < lowest[c]) continue;
      const std::string cx =
          "<circle class=\"excluded\" cx=\"" + std::to_string(LEFT + c) + "\" cy=\"";
      const std::string low = px(std::round(y(lowest[c])));
      const std::string high = px(std::round(y(highest[c])));
      svg += cx + low + "\" r=\"3\"/>";
      if (high != low) svg += cx + high + "\" r=\"3\"/>";
    }
  }

  // The rows below the time axis: the qualifier codes, as bands of equal
  // code labelled where wide enough, and the rows without a flow, as marks
  // labelled with what the file wrote for the flow; then the legend.
  void rows_and_legend(std::string& svg) {
    int row_top = ROWS_TOP;
    std::vector<std::uint8_t> palette;  // codes in order of first band
    const auto colour = [&palette](std::uint8_t number) {
      auto found = std::find(palette.begin(), palette.end(), number);
      if (found == palette.end()) found = palette.insert(palette.end(), number);
      return std::min<std::ptrdiff_t>(found - palette.begin(), 3);
    };
    if (coded_) {
      row_label(svg, row_top, "Qualifier");
      for (std::size_t c = 1; c + 1 < column_codes_.size();) {
        std::size_t end = c + 1;
        while (end + 1 < column_codes_.size() &&
               (column_codes_[end] == column_codes_[c] || column_codes_[end] < 0))
          ++end;
        if (column_codes_[c] > 0) {
          const auto number = static_cast<std::uint8_t>(column_codes_[c]);
          const std::string what = escaped(code(number));
          svg += "<g class=\"band\" data-code=\"" + what + "\"><rect class=\"code" +
                 std::to_string(colour(number)) + "\" x=\"" + std::to_string(LEFT + c - 1) +
                 "\" y=\"" + std::to_string(row_top + 2) + "\" width=\"" + std::to_string(end - c) +
                 "\" height=\"" + std::to_string(ROW_HEIGHT - 4) + "\"><title>" + what +
                 "</title></rect>";
          if ((end - c) >= 8 * code(number).size() + 4) {
            svg += "<text x=\"" + px(LEFT + (c - 1 + end - 1) / 2.0) + "\" y=\"" +
                   std::to_string(row_top + ROW_HEIGHT - 4) + "\" text-anchor=\"middle\">" + what +
                   "</text>";
          }
          svg += "</g>";
        }
        c = end;
      }
      row_top += ROW_HEIGHT;
    }
    if (no_flow_shown_ > 0) {
      row_label(svg, row_top, "No flow");
      // Rows next to each other in the file with the same code are one
      // mark, as are those a pixel or less apart.
      double from = 0;
      double to = -2;
      std::uint8_t open = 0;
      std::int32_t rows = 0;
      const auto close = [&]() {
        if (rows == 0) return;
        const std::string what = escaped(code(open));
        svg += "<g class=\"nodata\" data-code=\"" + what + "\"><rect x=\"" + px(from - 1) +
               "\" y=\"" + std::to_string(row_top + 2) + "\" width=\"" + px(to - from + 2) +
               "\" height=\"" + std::to_string(ROW_HEIGHT - 4) + "\"><title>" +
               std::to_string(rows) + (rows == 1 ? " row" : " rows") +
               " without a flow: " + (what.empty() ? "the field is empty" : what) +
               "</title></rect>";
        if (to - from >= 8.0 * what.size()) {
          svg += "<text x=\"" + px((from + to) / 2) + "\" y=\"" +
                 std::to_string(row_top + ROW_HEIGHT - 4) +
                 "\" text-anchor=\"middle\" style=\"fill:#fff\">" + what + "</text>";
        }
        svg += "</g>";
        rows = 0;
      };
      for (std::int32_t k = 0; k < marks_.excluded_count; ++k) {
        const ExcludedSample& sample = marks_.excluded[k];
        const double t = time(sample);
        if (t < lo_ || t > hi_ || !std::isnan(sample.flow)) continue;
        const double at = x(t);
        if (rows > 0 && sample.code == open &&
            (sample.joined || (at >= from - 1 && at <= to + 1))) {
          from = std::min(from, at);
          to = std::max(to, at);
          ++rows;
          continue;
        }
        close();
        from = to = at;
        open = sample.code;
        rows = 1;
      }
      close();
      row_top += ROW_HEIGHT;
    }
    // The legend: the marks this chart has.
    std::string legend;
    double at = LEFT;
    const auto item = [&](const std::string& swatch, const std::string& words) {
      legend += "<g class=\"key\" transform=\"translate(" + px(at) + "," +
                std::to_string(row_top + 10) + ")\">" + swatch + "<text x=\"10\" y=\"4\">" + words +
                "</text></g>";
      at += 22 + 6.2 * static_cast<double>(words.size());
    };
    if (excluded_shown_ > 0)
      item("<circle class=\"excluded\" r=\"3\"/>", "excluded (marked x), not integrated");
    if (estimated_shown_ > 0) item("<circle class=\"estimated\" r=\"2.5\"/>", "estimated");
    for (std::size_t k = 0; k < palette.size() && at < CHART_WIDTH - 40; ++k) {
      const std::string what(code(palette[k]));
      const std::string meaning = code_meaning(what);
      item("<rect class=\"code" + std::to_string(std::min<std::size_t>(k, 3)) +
               "\" x=\"-5\" y=\"-5\" width=\"10\" height=\"10\"/>",
           escaped(what) + (meaning.empty() ? "" : " " + meaning));
    }
    if (no_flow_shown_ > 0)
      item("<rect class=\"nodata\" x=\"-5\" y=\"-5\" width=\"10\" height=\"10\"/>",
           "no flow (the code written)");
    svg += "<g class=\"legend\">" + legend + "</g>";
  }

  static void row_label(std::string& svg, int row_top, std::string_view words) {
    svg += "<text x=\"" + std::to_string(LEFT - 4) + "\" y=\"" +
           std::to_string(row_top + ROW_HEIGHT - 4) + "\" text-anchor=\"end\">" +
           std::string(words) + "</text>";
  }

  void axes(std::string& svg, const std::string& flow_label) const {
    // Flow axis: ticks at round values, the label naming the unit.
    const double step = nice_step(high_ - low_, 5);
    // A range too narrow for a step between its ends (flows a few
    // denormals apart) has no ticks but its frame.
    const bool ticked = step > 0 && std::isfinite(step) && low_ + step > low_;
    int ticks = 0;
    // Each tick a multiple of the step, not a sum of steps, whose rounding
    // errors a label would show (0.6000000001).
    const double first_tick = std::ceil(low_ / step);
    for (double v = first_tick * step;
         ticked && std::isfinite(v) && v - high_ <= step * 1e-9 && ticks < 12;
         ++ticks, v = (first_tick + ticks) * step) {
      const std::string yv = px(y(v));
      svg += "<line class=\"grid\" x1=\"" + std::to_string(LEFT) + "\" x2=\"" +
             std::to_string(LEFT + PLOT_WIDTH) + "\" y1=\"" + yv + "\" y2=\"" + yv + "\"/>";
      std::string value = shortest_decimal(std::abs(v) < step * 1e-9 ? 0.0 : v);
      svg += "<text x=\"" + std::to_string(LEFT - 4) + "\" y=\"" + yv +
             "\" text-anchor=\"end\" dominant-baseline=\"middle\">" + value + "</text>";
    }
    svg += "<text transform=\"translate(12," + std::to_string(TOP + PLOT_HEIGHT / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">" + escaped(flow_label) + "</text>";
    // Time axis: ticks at round times of the clock or the calendar, dated.
    // Windows longer than the longest step (centuries) take whole days.
    auto span_step = static_cast<std::int64_t>(std::ceil((hi_ - lo_) / 6 / 86400)) * 86400;
    for (const std::int64_t s : TIME_STEPS) {
      if ((hi_ - lo_) / static_cast<double>(s) <= 6) {
        span_step = s;
        break;
      }
    }
    const std::int64_t origin =
        static_cast<std::int64_t>(request_.first_day) * 86400 + request_.first_seconds;
    const auto lo = origin + static_cast<std::int64_t>(std::ceil(lo_));
    for (std::int64_t tick = floor_div(lo + span_step - 1, span_step) * span_step;
         static_cast<double>(tick - origin) <= hi_; tick += span_step) {
      const double xv = x(static_cast<double>(tick - origin));
      const std::string text =
          iso_moment_text(static_cast<std::int32_t>(floor_div(tick, 86400)),
                          static_cast<std::int32_t>(tick - floor_div(tick, 86400) * 86400));
      const std::size_t date_end = text.find('T');  // a year may have more than four digits
      svg += "<line class=\"grid\" x1=\"" + px(xv) + "\" x2=\"" + px(xv) + "\" y1=\"" +
             std::to_string(TOP) + "\" y2=\"" + std::to_string(TOP + PLOT_HEIGHT) + "\"/>";
      svg += "<text class=\"tick\" x=\"" + px(xv) + "\" y=\"" +
             std::to_string(TOP + PLOT_HEIGHT + 14) + "\" text-anchor=\"middle\">" +
             text.substr(0, date_end) + "</text>";
      if (span_step < 86400) {
        svg += "<text x=\"" + px(xv) + "\" y=\"" + std::to_string(TOP + PLOT_HEIGHT + 27) +
               "\" text-anchor=\"middle\">" + text.substr(date_end + 1, 5) + "</text>";
      }
    }
    svg += "<line class=\"axis\" x1=\"" + std::to_string(LEFT) + "\" x2=\"" +
           std::to_string(LEFT + PLOT_WIDTH) + "\" y1=\"" + std::to_string(TOP + PLOT_HEIGHT) +
           "\" y2=\"" + std::to_string(TOP + PLOT_HEIGHT) + "\"/>";
    svg += "<line class=\"axis\" x1=\"" + std::to_string(LEFT) + "\" x2=\"" + std::to_string(LEFT) +
           "\" y1=\"" + std::to_string(TOP) + "\" y2=\"" + std::to_string(TOP + PLOT_HEIGHT) +
           "\"/>";
  }

  void moments(std::string& svg) const {
    for (const auto& [t, name] : {std::pair{0.0, "start"}, std::pair{length_, "end"}}) {
      const std::string xv = px(x(t));
      svg += "<line class=\"moment\" data-moment=\"" + std::string(name) + "\" x1=\"" + xv +
             "\" x2=\"" + xv + "\" y1=\"" + std::to_string(TOP) + "\" y2=\"" +
             std::to_string(TOP + PLOT_HEIGHT) + "\"/>";
      svg += "<text x=\"" + xv + "\" y=\"" + std::to_string(TOP - 4) +
             "\" text-anchor=\"middle\">" + name + "</text>";
    }
  }

  std::int32_t shown() const { return last_ - first_ + 1; }

 private:
  const Request& request_;
  const SampleColumns& samples_;
  const GroupMarks& marks_;
  std::int32_t excluded_shown_ = 0;  // marked x, in view
  std::int32_t no_flow_shown_ = 0;   // rows without a flow, in view
  std::int32_t estimated_shown_ = 0;
  bool coded_ = false;                      // a sample in view has a qualifier code
  std::vector<std::int16_t> column_codes_;  // the code of each pixel column, -1 for none
  double length_ = 0;
  double lo_ = 0;
  double hi_ = 0;
  std::int32_t first_ = -1;
  std::int32_t last_ = -1;
  double low_ = 0;
  double high_ = 0;
  double shortest_ = 0;
  double end_flow_ = 0;
};

std::string result_shown(const Request& request, const VolumeFileForm& form) {
  if (form.form == VolumeForm::csv) {
    const std::string row = csv_row(request, form);
    const std::size_t volume = row.rfind(',', row.rfind(',') - 1) + 1;
    return row.substr(volume, row.rfind(',') - volume);
  }
  std::string text = volume_line(request, form).substr(59);
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

// What the description of a chart adds for its marks.
std::string marks_said(const Chart& chart, const GroupMarks& marks) {
  std::string words;
  if (chart.excluded_shown() > 0)
    words += "; " + std::to_string(chart.excluded_shown()) + " samples marked x, not integrated";
  if (chart.no_flow_shown() > 0)
    words += "; " + std::to_string(chart.no_flow_shown()) + " rows without a flow";
  if (chart.coded()) words += "; qualifier codes as bands below the dates";
  if (marks.excluded_not_kept > 0)
    words += "; " + std::to_string(marks.excluded_not_kept) + " excluded samples not drawn";
  return words;
}

}  // namespace

Report::Report(std::int32_t slot, const ReportInputs& inputs, const VolumeFileForm& form,
               std::size_t requests)
    : slot_(slot), form_(form), charted_(requests, 0), charts_(requests, 0) {
  std::string volume_unit = "flow units &#215; " + std::string(unit_word(inputs.factor)) + "s";
  if (inputs.volume_unit) {
    volume_unit = std::string(volume_unit_name(*inputs.volume_unit));
  } else if (inputs.flow_unit) {
    volume_unit = std::string(volume_unit_name(volume_of_flow(*inputs.flow_unit)));
  }
  flow_label_ = inputs.flow_unit ? "Flow (" + std::string(flow_unit_name(*inputs.flow_unit)) + ")"
                                 : "Flow (units per " + std::string(unit_word(inputs.factor)) + ")";
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<title>Flow volumes: " + escaped(inputs.volume_file) + "</title>\n<style>";
  page += STYLE;
  page += "</style>\n</head>\n<body>\n<header>\n<h1>Flow volumes</h1>\n<dl>\n";
  const auto fact = [&page](std::string_view term, const std::string& value) {
    page += "<dt>" + std::string(term) + "</dt><dd>" + value + "</dd>\n";
  };
  fact("Site sample file", escaped(inputs.site_sample_file));
  fact("Dates file", escaped(inputs.dates_file));
  fact("Volume file", escaped(inputs.volume_file));
  fact("Flows", inputs.flow_unit
                    ? escaped(flow_unit_name(*inputs.flow_unit))
                    : "per " + std::string(unit_word(inputs.factor)) + " (no unit named)");
  fact("Volumes in", volume_unit);
  fact("Zone", zone_words(inputs.offset_seconds));
  fact("Dates written", inputs.date_order == MONTH_FIRST ? "month first" : "day first");
  fact("Program", "teklind " + escaped(inputs.version));
  page += "</dl>\n<nav><a href=\"#results\">Results of every request</a></nav>\n</header>\n";
  page += "<main>\n<section id=\"charts\">\n<h2>Hydrographs</h2>\n";
  page +=
      "<p>Each chart shows the site's samples over the request's window and a tenth of it "
      "either side: the flow as the volume integrates it (straight between samples), the "
      "area integrated shaded, the two moments as dashed lines, and gaps between samples "
      "as grey bands. Where the file has them: samples marked x as hollow circles, not "
      "joined to the line (they are not integrated); rows without a flow as marks below the "
      "dates, labelled with what the file wrote for the flow (Ice, Eqp ...); qualifier codes "
      "as bands of equal code below the dates, and estimated samples as dots on the line. A "
      "site in more than one group of the file is charted for each; only its last group "
      "counts, and the charts of the earlier ones say so.</p>\n";
  slot_write(slot_, page);
  volume_unit_ = volume_unit;
}

std::pair<std::int64_t, std::int64_t> Report::shown(const Request& request) const {
  const View view = view_of(request);
  const std::int64_t origin = std::int64_t{request.first_day} * 86400 + request.first_seconds;
  return {origin + static_cast<std::int64_t>(std::floor(view.lo)),
          origin + static_cast<std::int64_t>(std::ceil(view.hi))};
}

void Report::settled(const RequestTable& table, std::size_t number, std::int64_t start_line,
                     const SampleColumns& samples, const GroupMarks& marks) {
  const Request& request = table.requests[number];
  Chart chart(request, samples, marks);
  if (!chart.measure()) return;
  const std::int64_t replaced = charted_[number];
  charted_[number] = start_line;
  ++charts_[number];
  const std::string id = std::to_string(number + 1) + "-" + std::to_string(start_line);
  const std::string site = escaped(request.site.trimmed());
  const std::string start =
      iso_moment_text(request.first_day, request.first_seconds, form_.offset_seconds);
  const std::string end =
      iso_moment_text(request.second_day, request.second_seconds, form_.offset_seconds);
  const bool volume = !result_word(request.result);
  const std::string result = result_shown(request, form_);
  const std::string said = volume ? "volume " + result + " " + volume_unit_ : result;

  const int height = chart.height();
  std::string svg = "<figure id=\"chart-" + id + "\" data-request=\"" + std::to_string(number + 1) +
                    "\" data-group=\"" + std::to_string(start_line) +
                    "\">\n<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" viewBox=\"0 0 " +
                    std::to_string(CHART_WIDTH) + " " + std::to_string(height) + "\" width=\"" +
                    std::to_string(CHART_WIDTH) + "\" height=\"" + std::to_string(height) +
                    "\" aria-labelledby=\"title-" + id + " desc-" + id + "\">";
  svg += "<title id=\"title-" + id + "\">Flow at " + site + " from " + start + " to " + end +
         "</title>";
  svg += "<desc id=\"desc-" + id + "\">" + std::to_string(chart.shown()) +
         " samples of the group from line " + std::to_string(start_line) +
         " of the site sample file, drawn as a line; the area between the two moments is "
         "shaded; " +
         said + marks_said(chart, marks) + ".</desc>";
  svg += "<clipPath id=\"clip-" + id + "\"><rect x=\"" + std::to_string(LEFT) + "\" y=\"" +
         std::to_string(TOP) + "\" width=\"" + std::to_string(PLOT_WIDTH) + "\" height=\"" +
         std::to_string(PLOT_HEIGHT) + "\"/></clipPath>";
  chart.axes(svg, flow_label_);
  svg += "<g clip-path=\"url(#clip-" + id + ")\">";
  chart.draw(svg, volume);
  svg += "</g>";
  chart.excluded(svg);  // unclipped: a circle at the highest flow stays whole
  chart.moments(svg);
  if (chart.has_marks()) chart.rows_and_legend(svg);
  svg += "</svg>\n<figcaption>Request " + std::to_string(number + 1) + ": " + site + ", " + start +
         " to " + end + ": " + said + " (samples of the group from line " +
         std::to_string(start_line) + ")";
  if (replaced != 0) {
    svg += ". It replaces the chart of the group from line " + std::to_string(replaced) +
           " above: only a site's last group in the file counts";
  }
  if (marks.excluded_not_kept > 0) {
    svg += ". The group has " + std::to_string(marks.excluded_not_kept) +
           " more excluded samples near its requests than a chart keeps (" +
           std::to_string(GroupMarks::EXCLUDED_KEPT) + "); they are not drawn";
  }
  // Shown at the end of the page where a later group of the site replaces
  // this one: only then is that known.
  svg +=
      "<span class=\"superseded\" hidden>. Superseded: a later group of the site in the file "
      "counts for this request, <a href=\"#request-" +
      std::to_string(number + 1) + "\">as the results say</a></span>";
  svg += "</figcaption>\n</figure>\n";
  slot_write(slot_, svg);
}

void Report::finish(const RequestTable& table) {
  // The charts of groups a later one replaced say so: a rule for each
  // request charted more than once shows the note of every chart of it
  // but the last, which names the group that counts. The rules are in an
  // SVG's style sheet, which may stand in the page's body.
  std::string rules;
  for (std::size_t j = 0; j < table.requests.size(); ++j) {
    if (charts_[j] < 2) continue;
    const std::string request = std::to_string(j + 1);
    const std::string line = std::to_string(charted_[j]);
    rules += "figure[data-request=\"" + request + "\"]:not(#chart-" + request + "-" + line +
             ") .superseded{display:inline}figure[data-request=\"" + request + "\"]:not(#chart-" +
             request + "-" + line + ") .superseded::after{content:\" (the group from line " + line +
             ")\"}\n";
  }
  std::string page;
  if (!rules.empty()) {
    page += "<svg class=\"rules\" aria-hidden=\"true\"><style>\n" + rules + "</style></svg>\n";
  }
  page += "</section>\n<section id=\"results\">\n<h2>Results</h2>\n<table>\n";
  page +=
      "<caption>Every request of the dates file, in its order, as the volume file "
      "writes it</caption>\n<thead><tr>";
  const bool csv = form_.form == VolumeForm::csv;
  const std::vector<std::string_view> heads =
      csv ? std::vector<std::string_view>{"site", "start", "end", "volume", "result"}
          : std::vector<std::string_view>{"Site",        "First date",  "First time",
                                          "Second date", "Second time", "Volume or result"};
  for (const std::string_view head : heads)
    page += "<th scope=\"col\">" + std::string(head) + "</th>";
  page += "<th scope=\"col\">Chart</th></tr></thead>\n<tbody>\n";
  for (std::size_t j = 0; j < table.requests.size(); ++j) {
    const Request& request = table.requests[j];
    page += "<tr id=\"request-" + std::to_string(j + 1) + "\">";
    const auto cell = [&page](std::string_view text, bool number = false) {
      page += number ? "<td class=\"n\">" : "<td>";
      page += escaped(text) + "</td>";
    };
    cell(request.site.trimmed());
    if (csv) {
      cell(iso_moment_text(request.first_day, request.first_seconds, form_.offset_seconds));
      cell(iso_moment_text(request.second_day, request.second_seconds, form_.offset_seconds));
      const auto word = result_word(request.result);
      cell(word ? "" : result_shown(request, form_), true);
      cell(word ? *word : "ok");
    } else {
      cell(request.first_date_text.trimmed());
      cell(request.first_time_text.trimmed());
      cell(request.second_date_text.trimmed());
      cell(request.second_time_text.trimmed());
      cell(result_shown(request, form_), !result_word(request.result));
    }
    if (charted_[j] != 0) {
      const std::string id = std::to_string(j + 1) + "-" + std::to_string(charted_[j]);
      page += "<td><a href=\"#chart-" + id + "\">chart</a>";
      if (charts_[j] > 1) {
        page += " (of the group from line " + std::to_string(charted_[j]) + "; " +
                std::to_string(charts_[j] - 1) + " earlier superseded)";
      }
      page += "</td>";
    } else {
      page += "<td></td>";
    }
    page += "</tr>\n";
  }
  page += "</tbody>\n</table>\n</section>\n</main>\n</body>\n</html>\n";
  slot_write(slot_, page);
  finish_output_slot(slot_);
}

}  // namespace teklind

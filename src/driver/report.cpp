#include "driver/report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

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

// Colours of the Okabe-Ito set, which stay apart under the common colour
// blindnesses: blue for the flow, orange for the area integrated,
// vermilion for the two moments, grey for gaps.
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

// One chart's drawing: times in seconds from the request's first moment.
class Chart {
 public:
  Chart(const Request& request, const SampleColumns& samples)
      : request_(request), samples_(samples) {
    length_ = static_cast<double>(request.second_day - request.first_day) * 86400 +
              (request.second_seconds - request.first_seconds);
    const double margin = std::max(std::abs(length_) * 0.1, 3600.0);
    lo_ = std::min(0.0, length_) - margin;
    hi_ = std::max(0.0, length_) + margin;
  }

  double time(std::int32_t i) const {
    return static_cast<double>(samples_.days[i] - request_.first_day) * 86400 +
           (samples_.seconds[i] - request_.first_seconds);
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
    if (!(high_ > low_)) high_ = low_ + 1;
    if (!std::isfinite(high_ - low_)) return false;
    return true;
  }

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
  }

  void axes(std::string& svg, const std::string& flow_label) const {
    // Flow axis: ticks at round values, the label naming the unit.
    const double step = nice_step(high_ - low_, 5);
    // A range too narrow for a step between its ends (flows a few
    // denormals apart) has no ticks but its frame.
    const bool ticked = step > 0 && std::isfinite(step) && low_ + step > low_;
    int ticks = 0;
    for (double v = std::ceil(low_ / step) * step;
         ticked && std::isfinite(v) && v - high_ <= step * 1e-9 && ticks < 12; v += step, ++ticks) {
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

}  // namespace

Report::Report(std::int32_t slot, const ReportInputs& inputs, const VolumeFileForm& form,
               std::size_t requests)
    : slot_(slot), form_(form), charted_(requests, 0) {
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
      "as grey bands. Samples marked x are not shown.</p>\n";
  slot_write(slot_, page);
  volume_unit_ = volume_unit;
}

void Report::settled(const RequestTable& table, std::size_t number, std::int64_t start_line,
                     const SampleColumns& samples) {
  const Request& request = table.requests[number];
  Chart chart(request, samples);
  if (!chart.measure()) return;
  charted_[number] = start_line;
  const std::string id = std::to_string(number + 1) + "-" + std::to_string(start_line);
  const std::string site = escaped(request.site.trimmed());
  const std::string start =
      iso_moment_text(request.first_day, request.first_seconds, form_.offset_seconds);
  const std::string end =
      iso_moment_text(request.second_day, request.second_seconds, form_.offset_seconds);
  const bool volume = !result_word(request.result);
  const std::string result = result_shown(request, form_);
  const std::string said = volume ? "volume " + result + " " + volume_unit_ : result;

  std::string svg = "<figure id=\"chart-" + id + "\" data-request=\"" + std::to_string(number + 1) +
                    "\">\n<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" viewBox=\"0 0 " +
                    std::to_string(CHART_WIDTH) + " " + std::to_string(CHART_HEIGHT) +
                    "\" width=\"" + std::to_string(CHART_WIDTH) + "\" height=\"" +
                    std::to_string(CHART_HEIGHT) + "\" aria-labelledby=\"title-" + id + " desc-" +
                    id + "\">";
  svg += "<title id=\"title-" + id + "\">Flow at " + site + " from " + start + " to " + end +
         "</title>";
  svg += "<desc id=\"desc-" + id + "\">" + std::to_string(chart.shown()) +
         " samples of the group from line " + std::to_string(start_line) +
         " of the site sample file, drawn as a line; the area between the two moments is "
         "shaded; " +
         said + ".</desc>";
  svg += "<clipPath id=\"clip-" + id + "\"><rect x=\"" + std::to_string(LEFT) + "\" y=\"" +
         std::to_string(TOP) + "\" width=\"" + std::to_string(PLOT_WIDTH) + "\" height=\"" +
         std::to_string(PLOT_HEIGHT) + "\"/></clipPath>";
  chart.axes(svg, flow_label_);
  svg += "<g clip-path=\"url(#clip-" + id + ")\">";
  chart.draw(svg, volume);
  svg += "</g>";
  chart.moments(svg);
  svg += "</svg>\n<figcaption>Request " + std::to_string(number + 1) + ": " + site + ", " + start +
         " to " + end + ": " + said + " (samples of the group from line " +
         std::to_string(start_line) + ")</figcaption>\n</figure>\n";
  slot_write(slot_, svg);
}

void Report::finish(const RequestTable& table) {
  std::string page = "</section>\n<section id=\"results\">\n<h2>Results</h2>\n<table>\n";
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
      page += "<td><a href=\"#chart-" + id + "\">chart</a></td>";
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

#include "download/samples.h"

#include <string>
#include <vector>

#include "download/columns.h"
#include "download/readers.h"
#include "text/fixedtext.h"
#include "text/syntax.h"
#include "timevol/char2tim.h"

namespace teklind::download {

namespace {

// The lines of the head, without their terminators; the last one only
// where the head holds the whole file.
std::vector<std::string_view> head_lines(std::string_view head, std::size_t most) {
  std::vector<std::string_view> lines;
  while (!head.empty() && lines.size() < most) {
    const std::size_t feed = head.find('\n');
    std::string_view line = head.substr(0, feed);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (trimmed_length(line) > 0) lines.push_back(line);
    if (feed == std::string_view::npos) break;
    head.remove_prefix(feed + 1);
  }
  return lines;
}

// Whether an item of the line, split as a native line is, is a native time
// of day (hh:mm:ss): column names never are, so such a line is a sample
// line, whatever its site is called.
bool holds_native_time(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size()) {
    const std::size_t stop = line.find_first_of(" ,\t", start);
    const std::string_view item =
        line.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start);
    std::int32_t h = 0;
    std::int32_t m = 0;
    std::int32_t s = 0;
    if (!item.empty() && CHAR2TIM(item, h, m, s) == 0) return true;
    if (stop == std::string_view::npos) break;
    start = stop + 1;
  }
  return false;
}

// A row of names: split at its separator into two or more fields, each a
// name with a letter in it and none a number. No line of today's form is
// such a row, since a sample has a date, a time and a flow.
bool is_header_row(std::string_view line) {
  const char separator = header_separator(line);
  if (separator == '\0') return false;
  std::size_t fields = 0;
  for (std::size_t start = 0; start <= line.size(); ++fields) {
    std::size_t stop = line.find(separator, start);
    if (stop == std::string_view::npos) stop = line.size();
    const std::string_view field = line.substr(start, stop - start);
    bool letter = false;
    for (const char c : field) {
      if (c >= '0' && c <= '9') return false;
      letter = letter || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    if (!letter) return false;
    start = stop + 1;
  }
  return fields >= 2;
}

}  // namespace

std::optional<Form> form_named(std::string_view name) {
  if (name == "native") return Form::native;
  if (name == "rdb") return Form::rdb;
  if (name == "delimited") return Form::delimited;
  return std::nullopt;
}

std::string_view form_name(Form form) {
  switch (form) {
    case Form::native:
      return "native";
    case Form::rdb:
      return "rdb";
    case Form::delimited:
      return "delimited";
  }
  return "native";
}

Form recognise(std::string_view head, std::string_view time_column) {
  // The comment lines, the header row and the row after it are enough.
  constexpr std::size_t LINES_LOOKED_AT = 1000;
  const std::vector<std::string_view> lines = head_lines(head, LINES_LOOKED_AT);
  if (lines.empty()) return Form::native;
  std::size_t first = 0;
  while (first < lines.size() && lines[first].starts_with('#')) ++first;
  if (first < lines.size()) {
    const std::string_view header = lines[first];
    if (header.find('\t') != std::string_view::npos && first + 1 < lines.size() &&
        is_format_row(lines[first + 1])) {
      return Form::rdb;
    }
  }
  // Today's native files never start with a comment: a '#' marks a download.
  if (first > 0) return Form::delimited;
  if (holds_native_time(lines[0])) return Form::native;
  if (names_time_column(lines[0], time_column) || is_header_row(lines[0])) return Form::delimited;
  return Form::native;
}

std::unique_ptr<SampleReader> make_reader(Form form, LineReader& lines, const Choices& choices) {
  if (form == Form::rdb) return make_rdb_reader(lines, choices);
  return make_delimited_reader(lines, choices);
}

std::vector<std::string> header_names(const std::vector<std::string_view>& fields) {
  std::vector<std::string> names;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    std::string_view field = fields[k];
    if (k == 0) {
      field = trim_leading(field);
      if (field.starts_with('#')) field.remove_prefix(1);
    }
    names.push_back(column_key(field));
  }
  return names;
}

std::string row_site(const std::vector<std::string_view>& fields,
                     const std::optional<std::size_t>& column, const Choices& choices,
                     std::string_view& site) {
  if (!column) {
    site = choices.site;
    return {};
  }
  site = trim_trailing(trim_leading(fields[*column]));
  if (site.size() > static_cast<std::size_t>(syntax::LONGEST_SITE_ID)) {
    return "site identifier " + std::string(site) + " is longer than " +
           std::to_string(syntax::LONGEST_SITE_ID) + " characters";
  }
  if (site.empty()) return "has no site identifier";
  return {};
}

std::string row_time(std::string_view field, std::string_view shown, IsoDateMemo& dates,
                     Sample& sample) {
  IsoTime time;
  const IsoFault fault = read_iso_time(field, time, dates);
  if (fault == IsoFault::DateOnly) return std::string(DAILY_VALUES);
  if (fault != IsoFault::None) {
    return "time " + std::string(shown) + " " + std::string(iso_fault_text(fault));
  }
  sample.moment = time.moment;
  sample.zone.reset();
  if (time.offset_minutes) sample.zone = Zone{*time.offset_minutes, {}};
  return {};
}

void row_flow(const std::vector<std::string_view>& fields, std::size_t flow,
              const std::optional<std::size_t>& qualifier, bool report_marks, Sample& sample) {
  sample.usable = flow < fields.size() && read_flow(fields[flow], sample.flow);
  if (report_marks) [[unlikely]] {
    if (!sample.usable) sample.no_flow = flow < fields.size() ? fields[flow] : "";
    if (qualifier) sample.qualifier = *qualifier < fields.size() ? fields[*qualifier] : "";
  }
}

}  // namespace teklind::download

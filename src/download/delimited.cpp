// Delimited files with a header row: optional '#' comment lines, then a row
// of column names whose separator (',', ';' or a tab) is the file's, then
// one sample a row, with ISO 8601 times. Fields may be quoted as CSV
// quotes them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "download/columns.h"
#include "download/fields.h"
#include "download/quickrows.h"
#include "download/readers.h"
#include "text/fixedtext.h"
#include "text/syntax.h"

namespace teklind::download {

namespace {

// The usual spellings, compared in any case.
constexpr std::array<std::string_view, 4> TIME_NAMES = {"datetime", "timestamp", "date", "time"};
constexpr std::array<std::string_view, 4> SITE_NAMES = {"site_no", "id", "site", "station"};
// Columns of qualifier codes as agencies name them; none is required.
constexpr std::array<std::string_view, 7> QUALIFIER_NAMES = {
    "qualifiers", "qualifier", "grade", "flag", "flags", "quality", "approval"};

}  // namespace

// The separator of a header row: the one of ',', ';' and tab it holds most
// often outside quotes (a tab before ';' before ',' where as often).
char header_separator(std::string_view header) {
  constexpr std::array<char, 3> CANDIDATES = {'\t', ';', ','};
  std::array<std::size_t, 3> counts{};
  bool quoted = false;
  for (const char c : header) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    for (std::size_t k = 0; k < CANDIDATES.size(); ++k) counts[k] += c == CANDIDATES[k] ? 1 : 0;
  }
  const auto most = std::max_element(counts.begin(), counts.end());
  return *most == 0 ? '\0' : CANDIDATES[static_cast<std::size_t>(most - counts.begin())];
}

// Whether a line is a header row naming a time column (the chosen one, or
// one of the usual names).
bool names_time_column(std::string_view line, std::string_view chosen) {
  const char separator = header_separator(line);
  if (separator == '\0') return false;
  FieldSplitter splitter(separator);
  std::vector<std::string_view> fields;
  if (!splitter.split(line, SIZE_MAX, fields)) return false;
  const std::vector<std::string> names = header_names(fields);
  return choose_column(names, chosen, TIME_NAMES, "time", "").column.has_value();
}

namespace {

class DelimitedReader final : public SampleReader {
 public:
  DelimitedReader(LineReader& lines, const Choices& choices)
      : lines_(lines), choices_(choices), report_marks_(choices.report_marks) {}

  bool next(Sample& sample) override {
    // Nearly every row is written as the one before but for its time and
    // flow: kept apart from the rest, so that this stays short.
    if (quick_ && quick_->take_like_held(lines_, report_marks_, sample)) {
      sample.line = ++line_;
      return true;
    }
    return next_otherwise(sample);
  }

 private:
  [[gnu::noinline]] bool next_otherwise(Sample& sample) {
    std::string_view line;
    for (;;) {
      if (quick_) {
        if (take_row_at_once(sample)) return true;
        quick_->read_otherwise();
      }
      if (!lines_.next(line, LineReader::MAX_KEEP)) {
        if (!splitter_)
          return fail(
              line_, "no header row naming a time column was found; " + std::string(NAME_THE_TIME));
        return false;
      }
      ++line_;
      lines_.warn_if_cut(line_);
      if (trimmed_length(line) == 0) continue;
      if (!splitter_) {
        // Comment lines come before the header; a header may start with
        // '#' itself, and is then the comment that names a time column.
        if (line.starts_with('#') && !names_time_column(line, choices_.time_column)) continue;
        if (!read_header(line)) return false;
        continue;
      }
      if (line.starts_with('#')) continue;
      return read_row(line, sample);
    }
  }

  static constexpr std::string_view NAME_THE_TIME =
      "name the time column with --time-column, or give --form";

  bool read_header(std::string_view line) {
    const char separator = header_separator(line);
    if (separator == '\0') {
      return fail(line_, "the header row has no ',', ';' or tab between its names");
    }
    splitter_.emplace(separator);
    std::vector<std::string_view> fields;
    if (!splitter_->split(line, SIZE_MAX, fields)) {
      return fail(line_, "a quote in the header row is not closed");
    }
    const std::vector<std::string> names = header_names(fields);
    const ColumnChoice time =
        choose_column(names, choices_.time_column, TIME_NAMES, "time", "--time-column");
    if (!time.column) return fail(line_, time.problem);
    const ColumnChoice flow = choose_flow_column(names, choices_.flow_column, true);
    if (!flow.column) return fail(line_, flow.problem);
    time_ = *time.column;
    flow_ = *flow.column;
    site_.reset();
    if (choices_.site.empty()) {
      const ColumnChoice site =
          choose_column(names, choices_.site_column, SITE_NAMES, "site", "--site-column");
      if (!site.column) return fail(line_, site.problem + ", or give the site with --site");
      site_ = site.column;
    }
    qualifier_.reset();
    if (choices_.report_marks) {
      for (const std::string_view usual : QUALIFIER_NAMES) {
        const auto code = std::find(names.begin(), names.end(), usual);
        if (code == names.end()) continue;
        qualifier_ = static_cast<std::size_t>(code - names.begin());
        break;
      }
    }
    needed_ = std::max(time_, site_.value_or(0)) + 1;
    wanted_ = std::max({needed_, flow_ + 1, qualifier_.value_or(0) + 1});
    quick_.emplace(separator);
    return true;
  }

  // A plain data row, read in one pass; false where it is left to the
  // reading above.
  bool take_row_at_once(Sample& sample) {
    if (!quick_->find(lines_, needed_, wanted_, '#') ||
        !quick_->site(site_, choices_.site, sample) || !quick_->time(time_, dates_, sample)) {
      return false;
    }
    quick_->flow(flow_, sample);
    if (report_marks_) [[unlikely]]
      quick_->marks(flow_, qualifier_, sample);
    sample.line = ++line_;
    quick_->take(lines_, time_, flow_, qualifier_, sample);
    return true;
  }

  bool read_row(std::string_view line, Sample& sample) {
    sample.site_as_before = false;
    if (!splitter_->split(line, wanted_, fields_)) {
      return fail(line_, "a quote is not closed");
    }
    // A row may end before its flow column: it has no flow, then.
    if (fields_.size() < needed_) {
      return fail(line_, "holds " + std::to_string(fields_.size()) +
                             " fields where the header row names " + std::to_string(needed_) +
                             " or more");
    }
    if (std::string fault = row_site(fields_, site_, choices_, sample.site); !fault.empty()) {
      return fail(line_, std::move(fault));
    }
    if (std::string fault =
            row_time(fields_[time_], trim_trailing(trim_leading(fields_[time_])), dates_, sample);
        !fault.empty()) {
      return fail(line_, std::move(fault));
    }
    row_flow(fields_, flow_, qualifier_, report_marks_, sample);
    sample.line = line_;
    return true;
  }

  LineReader& lines_;
  const Choices& choices_;
  std::optional<FieldSplitter> splitter_;  // made from the header row
  std::optional<QuickRows> quick_;         // made with it, once the header row is read
  std::vector<std::string_view> fields_;
  std::int64_t line_ = 0;
  std::optional<std::size_t> site_;  // none: the site the user gave
  std::size_t time_ = 0;
  std::size_t flow_ = 0;
  std::optional<std::size_t> qualifier_;  // asked for and found
  const bool report_marks_;               // Choices::report_marks, at hand for each row
  IsoDateMemo dates_;
  std::size_t needed_ = 0;  // fields a row must have
  std::size_t wanted_ = 0;  // fields a row is split into
};

}  // namespace

std::unique_ptr<SampleReader> make_delimited_reader(LineReader& lines, const Choices& choices) {
  return std::make_unique<DelimitedReader>(lines, choices);
}

}  // namespace teklind::download

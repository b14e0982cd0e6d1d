// USGS RDB: '#' comment lines, a header row of tab-separated column names,
// a format row (5s 15s 20d 6s 14n 10s), then data rows. A download of
// several sites has a block of these for each, with its own columns.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "download/columns.h"
#include "download/fields.h"
#include "download/quickrows.h"
#include "download/readers.h"
#include "download/zonecache.h"
#include "text/fixedtext.h"
#include "text/syntax.h"

namespace teklind::download {

namespace {

constexpr std::array<std::string_view, 1> SITE_NAMES = {"site_no"};
constexpr std::array<std::string_view, 1> TIME_NAMES = {"datetime"};
constexpr std::array<std::string_view, 1> ZONE_NAMES = {"tz_cd"};

class RdbReader final : public SampleReader {
 public:
  RdbReader(LineReader& lines, const Choices& choices)
      : lines_(lines),
        choices_(choices),
        splitter_('\t'),
        quick_('\t'),
        report_marks_(choices.report_marks) {}

  bool next(Sample& sample) override {
    // Nearly every row is written as the one before but for its time and
    // flow: kept apart from the rest, so that this stays short.
    if (state_ == State::data && !first_name_.empty() && *lines_.cursor() != first_name_[0] &&
        quick_.take_like_held(lines_, report_marks_, sample)) {
      sample.line = ++line_;
      return true;
    }
    return next_otherwise(sample);
  }

 private:
  [[gnu::noinline]] bool next_otherwise(Sample& sample) {
    std::string_view line;
    for (;;) {
      if (state_ == State::data && take_row_at_once(sample)) return true;
      quick_.read_otherwise();
      if (!lines_.next(line, LineReader::MAX_KEEP)) {
        if (state_ == State::format)
          return fail(line_, "the header row has no format row after it");
        return false;
      }
      ++line_;
      lines_.warn_if_cut(line_);
      if (line.starts_with('#')) {
        // Comments after data rows open the block of the next site.
        if (state_ == State::data) state_ = State::header;
        continue;
      }
      if (trimmed_length(line) == 0) continue;
      switch (state_) {
        case State::header:
          if (!read_header(line)) return false;
          state_ = State::format;
          continue;
        case State::format:
          if (!is_format_row(line)) {
            return fail(line_, "the header row of line " + std::to_string(header_line_) +
                                   " is not followed by a format row (5s 15s 20d ...), as RDB "
                                   "files have; give --form delimited for another file");
          }
          state_ = State::data;
          continue;
        case State::data:
          // Its first character tells a data row from it on nearly every line.
          if ((first_name_.empty() || (!line.empty() && line[0] == first_name_[0])) &&
              line.starts_with(first_name_)) {
            // A header row with no comments before it opens a block too.
            if (splitter_.split(line, 1, fields_) && column_key(fields_[0]) == first_key_) {
              if (!read_header(line)) return false;
              state_ = State::format;
              continue;
            }
          }
          return read_row(line, sample);
      }
    }
  }

  enum class State { header, format, data };

  bool read_header(std::string_view line) {
    header_line_ = line_;
    if (!splitter_.split(line, SIZE_MAX, fields_)) {
      return fail(line_, "a quote in the header row is not closed");
    }
    std::vector<std::string> names;
    for (const std::string_view field : fields_) names.push_back(column_key(field));
    first_name_.assign(trim_leading(fields_[0]));
    first_key_ = names[0];
    const ColumnChoice site =
        choose_column(names, choices_.site_column, SITE_NAMES, "site", "--site-column");
    const ColumnChoice time =
        choose_column(names, choices_.time_column, TIME_NAMES, "time", "--time-column");
    const ColumnChoice flow = choose_flow_column(names, choices_.flow_column, false);
    const ColumnChoice zone = choose_column(names, {}, ZONE_NAMES, "zone", "");
    for (const ColumnChoice* choice : {&time, &flow}) {
      if (!choice->column) return fail(line_, choice->problem);
    }
    if (!site.column && choices_.site.empty()) {
      return fail(line_, site.problem + ", or give the site with --site");
    }
    site_ = choices_.site.empty() ? site.column : std::nullopt;
    time_ = *time.column;
    flow_ = *flow.column;
    zone_ = zone.column;
    // A flow column's qualifier codes are in the column of its name and _cd.
    qualifier_.reset();
    if (choices_.report_marks) {
      const auto code = std::find(names.begin(), names.end(), names[flow_] + "_cd");
      if (code != names.end()) qualifier_ = static_cast<std::size_t>(code - names.begin());
    }
    needed_ = std::max({time_, site_.value_or(0), zone_.value_or(0)}) + 1;
    wanted_ = std::max({needed_, flow_ + 1, qualifier_.value_or(0) + 1});
    return true;
  }

  // A plain data row, read in one pass; false where it is left to the
  // reading above. A header row's first name never starts a data row here:
  // an empty one would start every row, so then none is read here.
  bool take_row_at_once(Sample& sample) {
    if (first_name_.empty()) return false;
    if (!quick_.find(lines_, needed_, wanted_, first_name_[0]) ||
        !quick_.site(site_, choices_.site, sample) || !quick_.time(time_, dates_, sample) ||
        (zone_ && !quick_.zone(*zone_, zones_, sample))) {
      return false;
    }
    quick_.flow(flow_, sample);
    if (report_marks_) [[unlikely]]
      quick_.marks(flow_, qualifier_, sample);
    sample.line = ++line_;
    quick_.take(lines_, time_, flow_, qualifier_, sample);
    return true;
  }

  bool read_row(std::string_view line, Sample& sample) {
    sample.site_as_before = false;
    if (!splitter_.split(line, wanted_, fields_)) return fail(line_, "a quote is not closed");
    // A row may end before its flow column: it has no flow, then.
    if (fields_.size() < needed_) {
      return fail(line_, "holds " + std::to_string(fields_.size()) +
                             " tab-separated fields where the header row of line " +
                             std::to_string(header_line_) + " names " + std::to_string(needed_) +
                             " or more");
    }
    if (std::string fault = row_site(fields_, site_, choices_, sample.site); !fault.empty()) {
      return fail(line_, std::move(fault));
    }
    if (std::string fault = row_time(fields_[time_], fields_[time_], dates_, sample);
        !fault.empty()) {
      return fail(line_, std::move(fault));
    }
    if (zone_) {
      const std::string_view code = trim_trailing(trim_leading(fields_[*zone_]));
      const std::optional<Zone>& zone = zones_.of(code);
      if (!zone) {
        return fail(line_, "zone code '" + std::string(code) +
                               "' is none of EST, EDT, CST, CDT, MST, MDT, PST, PDT, AKST, "
                               "AKDT, HST, UTC and GMT; give the file's zone with --zone");
      }
      if (!sample.zone) sample.zone = zone;
    }
    row_flow(fields_, flow_, qualifier_, report_marks_, sample);
    sample.line = line_;
    return true;
  }

  LineReader& lines_;
  const Choices& choices_;
  FieldSplitter splitter_;
  QuickRows quick_;
  std::optional<std::size_t> qualifier_;  // asked for and found
  const bool report_marks_;               // Choices::report_marks, at hand for each row
  std::vector<std::string_view> fields_;
  State state_ = State::header;
  std::int64_t line_ = 0;
  std::int64_t header_line_ = 0;
  std::string first_name_;  // of the header row, as written
  std::string first_key_;
  std::optional<std::size_t> site_;  // none: the site the user gave
  std::size_t time_ = 0;
  std::size_t flow_ = 0;
  std::optional<std::size_t> zone_;
  IsoDateMemo dates_;
  std::size_t needed_ = 0;  // fields a row must have
  std::size_t wanted_ = 0;  // fields a row is split into
  ZoneCache zones_;
};

}  // namespace

// A format row gives each column a width and a type letter: s (text),
// d (date), n (number).
bool is_format_row(std::string_view line) {
  std::size_t fields = 0;
  for (std::size_t start = 0; start <= line.size();) {
    std::size_t stop = line.find('\t', start);
    if (stop == std::string_view::npos) stop = line.size();
    const std::string_view field = trim_trailing(trim_leading(line.substr(start, stop - start)));
    std::size_t digits = 0;
    while (digits < field.size() && field[digits] >= '0' && field[digits] <= '9') ++digits;
    if (digits == 0 || field.size() != digits + 1) return false;
    const char type = field.back();
    if (type != 's' && type != 'd' && type != 'n') return false;
    ++fields;
    start = stop + 1;
  }
  return fields > 0;
}

std::unique_ptr<SampleReader> make_rdb_reader(LineReader& lines, const Choices& choices) {
  return std::make_unique<RdbReader>(lines, choices);
}

}  // namespace teklind::download

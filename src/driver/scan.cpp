#include "driver/scan.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "driver/inplace.h"
#include "driver/teklind.h"
#include "files/slots.h"
#include "files/writmess.h"
#include "text/casetran.h"
#include "text/columns.h"
#include "text/dateorder.h"
#include "text/linsplit.h"
#include "text/num2char.h"
#include "text/quicknum.h"
#include "timevol/char2tim.h"
#include "timevol/readrosl.h"
#include "timevol/volint.h"

namespace teklind {

namespace {

using namespace inplace;

class SiteSampleScan {
 public:
  SiteSampleScan(const FileName& name, double factor, RequestTable& table, SampleTable& samples,
                 ScanPath path)
      : name_(name), factor_(factor), table_(table), samples_(samples), path_(path) {
#if TEKLIND_WIDE_COLUMNS
    wide_ = path_ == ScanPath::Fast && wide_columns_usable();
#endif
    // Which requests name each site, in dates-file order: looked up once per
    // site group, so that files of many small groups cost no more per line.
    for (std::size_t j = 0; j < table_.requests.size(); ++j) {
      requests_of_site_[std::string(table_.requests[j].site.view())].push_back(j);
    }
  }

  void scan(LineReader& reader) {
    std::int64_t line = 0;
    std::string_view text;
    // Columns of line_buffer that the previous line may have filled: the
    // rest of the buffer is known to be blank and need not be blanked again.
    std::size_t used = LINE_LENGTH;
    for (;;) {
      if (path_ != ScanPath::LineByLine) {
        if (group_requests_ == nullptr) {
          pass_over(reader, line);
        } else {
          collect(reader, line);
        }
      }
      if (!reader.next(text, LINE_LENGTH)) break;
      ++line;
      std::memcpy(line_buffer.data(), text.data(), text.size());
      if (used > text.size())
        std::memset(line_buffer.data() + text.size(), ' ', used - text.size());
      used = text.size();
      if (trimmed_length(text) == 0) continue;
      line_ = line;
      take_line(used);
    }
    close_group();
  }

 private:
  void pass_over(LineReader& reader, std::int64_t& line) {
#if TEKLIND_WIDE_COLUMNS
    if (wide_) return pass_over_wide(reader, line);
#endif
    pass_over_lines<BaselineColumns>(reader, line);
  }
  void collect(LineReader& reader, std::int64_t& line) {
#if TEKLIND_WIDE_COLUMNS
    if (wide_) return collect_wide(reader, line);
#endif
    collect_lines<BaselineColumns>(reader, line);
  }
#if TEKLIND_WIDE_COLUMNS
  WIDE_COLUMNS_CODE void pass_over_wide(LineReader& reader, std::int64_t& line) {
    pass_over_lines<WideColumns>(reader, line);
  }
  WIDE_COLUMNS_CODE void collect_wide(LineReader& reader, std::int64_t& line) {
    collect_lines<WideColumns>(reader, line);
  }
#endif

  // The lines of a group are mostly short and alike: the identifier written
  // exactly as on the line before, a date, a time and a value. Such lines are
  // split where they were read, 64 columns at a time, without being copied
  // to line_buffer; the loops below take them while they can and stop at the
  // first line that may bring a message, start a group, or is not of that
  // plain form. That line takes the full path of take_line, which is the
  // reading that these loops shorten and whose results, messages and line
  // numbers they give; then the loops take over again.

  // Passes over the lines of a group that no request names, which are tested
  // only for their item count and the length of their identifier: a line of
  // four or more items whose first item is the identifier as written on the
  // line before passes both.
  template <class Columns>
  void pass_over_lines(LineReader& reader, std::int64_t& line) const {
    const char* p = reader.cursor();
    const char* const end = reader.limit();
    const WrittenId id(previous_written_.view().substr(0, written_length_));
    std::int64_t lines = line;
    if (p < end) {
      FeedScan<Columns> scan(p, end);
      for (;;) {
        const char* const feed = scan.next();
        if (feed == nullptr || feed - p >= 64) break;
        int length = static_cast<int>(feed - p);
        if (length > 0 && p[length - 1] == '\r') --length;
        // Mostly the fourth item starts within 32 columns; the rest of the
        // line is then not looked at.
        const std::uint64_t line_columns = (std::uint64_t{1} << length) - 1;
        std::uint64_t items = Columns::items32(p) & line_columns;
        std::uint64_t starts = items & ~(items << 1);
        if (!four_or_more<Columns>(starts)) {
          items = Columns::items(p) & line_columns;
          starts = items & ~(items << 1);
          if (!four_or_more<Columns>(starts)) break;
        }
        // The identifier as written on the line before, followed by a
        // separator; mostly it stands in the first column.
        if ((items & 1) != 0) {
          if (((items >> id.length) & 1) != 0 || !id.at(p)) break;
        } else {
          const int first = first_of(starts);
          const int first_end = first_of(items & ~(items >> 1));
          if (first_end - first + 1 != id.length || !id.at(p + first)) break;
        }
        ++lines;
        p = feed + 1;
      }
    }
    line = lines;
    reader.advance_to(p);
  }

  // Reads the plain lines of a group that a request names as its samples:
  // the identifier as written on the line before, the date as written on the
  // last line whose date was read afresh, a time hh:mm:ss, a short plain
  // value, and an optional mark x. Every check of READROSL holds for them.
  template <class Columns>
  void collect_lines(LineReader& reader, std::int64_t& line) {
    const char* p = reader.cursor();
    const char* const end = reader.limit();
    const WrittenId id(previous_written_.view().substr(0, written_length_));
    // The date of the lines in hand, as remembered from the last one read
    // afresh; a line with another date has it read afresh here.
    const SampleDateMemo& date = last_sample_date;
    WrittenId date_id(std::string_view(date.text, date.length <= 16 ? date.length : 0));
    int date_length = static_cast<int>(date.length);
    std::int32_t day = date.day;
    if (date.order != date_order || date.length > 16) date_length = -1;
    // Held in locals while the loop runs: stores into the sample table could
    // otherwise be taken to change them.
    std::int32_t count = count_;
    std::int32_t* const days = samples_.days.get();
    std::int32_t* const seconds_of_day = samples_.seconds.get();
    double* const flows = samples_.flows.get();
    std::int64_t lines = line;

    // Lines of a group are mostly laid out alike; see SteadyLayout.
    SteadyLayout layout;

    ShortLine split{};
    while (p < end) {
      if (layout.columns != 0) {
        SteadyRun run{days, seconds_of_day, flows, day, count, lines, &shapes_};
        p = read_steady_run<Columns>(p, end, layout, run);
        count = run.count;
        lines = run.lines;
        if (p >= end) break;
      }
      if (count == MAXSAMP) break;
      std::int32_t seconds = 0;
      double value = 0.0;
      if (!short_line<Columns>(p, end, split)) break;

      // The first and last columns of items 1 to 4; a column of 64 stands
      // for an item the line does not have.
      std::uint64_t starts = split.starts;
      std::uint64_t ends = split.ends;
      int first[4];
      int last[4];
      for (int k = 0; k < 4; ++k) {
        first[k] = first_of(starts);
        last[k] = first_of(ends);
        starts = drop_first(starts);
        ends = drop_first(ends);
      }
      if (first[3] == 64) break;
      // The mark x, alone as the fifth item; items after it are not read.
      const bool excluded = starts != 0;
      if (excluded) {
        const int mark = first_of(starts);
        if (first_of(ends) != mark || (p[mark] | 0x20) != 'x') break;
      }
      if (last[0] - first[0] + 1 != id.length || !id.at(p + first[0])) break;
      const int written_date = last[1] - first[1] + 1;
      if (written_date != date_length || !date_id.at(p + first[1])) {
        // Lines of another date, or none read yet: read it afresh, unless
        // it is too long to be remembered; a bad date is left to the full
        // reading, which shows its message.
        if (written_date > 16 ||
            !read_sample_date(
                std::string_view(p + first[1], static_cast<std::size_t>(written_date)), day)) {
          break;
        }
        date_id = WrittenId(std::string_view(p + first[1], static_cast<std::size_t>(written_date)));
        date_length = written_date;
      }
      if (last[2] - first[2] != 7 || !read_hh_mm_ss(p + first[2], seconds)) break;
      if (!read_short_number_in_place(p + first[3], last[3] - first[3] + 1, value) ||
          value < LOWEST_SAMPLE_VALUE)
        break;
      const auto c = static_cast<std::size_t>(count);
      days[c] = day;
      seconds_of_day[c] = seconds;
      flows[c] = value;
      count += excluded ? 0 : 1;
      ++lines;
      layout.take(p, first[2], first[3]);
      p += split.feed + 1;
    }
    count_ = count;
    line = lines;
    reader.advance_to(p);
  }

  std::string line_text() const {
    FixedText<10> text;
    line_number_text(line_, text);
    return std::string(text.trimmed());
  }

  // `filled`: the columns of line_buffer after it are blank.
  void take_line(std::size_t filled) {
    // A line of exactly four items has them recorded by the split for five
    // just as a split for four would record them.
    std::int32_t item_count = 5;
    std::int32_t items = 0;
    if (split_line(5, items, filled) != 0) {
      item_count = 4;
      if (items != 4) {
        compose_message({" Insufficient entries on line ", line_text(), " of site sample file ",
                         name_.trimmed(), "."});
        error_end();
      }
    }
    if (item_end[1] - item_start[1] > 9) {
      compose_message({" Site identifier greater than 10 characters ", "in length at line ",
                       line_text(), " of file ", name_.trimmed(), "."});
      error_end();
    }
    // Within a group the identifier is mostly written the same way on every
    // line; only a change of spelling needs the case translation.
    const std::string_view written = line_item(1);
    const bool same_spelling = written == previous_written_.view().substr(0, written_length_);
    SiteId site = previous_site_;
    if (!same_spelling) {
      site = written;
      CASETRANS(site, "hi");
      previous_written_ = written;
      written_length_ = written.size();
    }

    if (site == previous_site_) {
      // Lines of a site that no request names are not read any further.
      if (group_requests_ == nullptr) return;
      if (count_ == MAXSAMP) {
        compose_message({" Too many samples for site ", site.trimmed(),
                         ". Increase MAXSAMP and re-compile program."});
        error_end();
      }
      read_sample(item_count);
      return;
    }

    close_group();
    previous_site_ = site;
    const auto found = requests_of_site_.find(std::string(site.view()));
    group_requests_ = found == requests_of_site_.end() ? nullptr : &found->second;
    count_ = 0;
    if (group_requests_ != nullptr) read_sample(item_count);
  }

  // Reads the line as the next sample of the group; a line marked x is
  // checked but not kept.
  void read_sample(std::int32_t item_count) {
    const auto c = static_cast<std::size_t>(count_);
    if (READROSL(item_count, samples_.days[c], samples_.seconds[c], samples_.flows[c], line_,
                 name_.view()) != 0) {
      plain_end();
    }
    if (item_count != 5) ++count_;
  }

  // Calculates every request on the group's site from the group's samples.
  // A site seen again in a later group is calculated again from that group.
  void close_group() {
    if (group_requests_ == nullptr) return;
    const SampleColumns columns{
        count_, samples_.days.get(), samples_.seconds.get(), samples_.flows.get(),
        samples_in_time_order(count_, samples_.days.get(), samples_.seconds.get())};
    for (const std::size_t j : *group_requests_) {
      Request& request = table_.requests[j];
      if (count_ == 0) {
        request.result = NO_USABLE_SAMPLES;
        continue;
      }
      if (VOLINT(columns, request.first_day, request.first_seconds, request.second_day,
                 request.second_seconds, request.result, factor_) != 0) {
        compose_message({" File ", name_.trimmed(), " is an improper site sample file; ",
                         "check it with BORDMAK."});
        error_end();
      }
    }
    group_requests_ = nullptr;
  }

  const FileName& name_;
  double factor_;
  RequestTable& table_;
  SampleTable& samples_;
  ScanPath path_;
  bool wide_ = false;  // the fast path uses the wider vector instructions
  std::unordered_map<std::string, std::vector<std::size_t>> requests_of_site_;

  ShapeCache shapes_;  // the shapes of times and values read in full
  std::int64_t line_ = 0;
  SiteId previous_site_;     // blank at the start: no identifier is blank
  SiteId previous_written_;  // the identifier of the last line as written
  std::size_t written_length_ = 0;
  const std::vector<std::size_t>* group_requests_ = nullptr;  // null: not collecting
  std::int32_t count_ = 0;                                    // usable samples of the group held
};

}  // namespace

void scan_site_sample_file(std::int32_t slot, const FileName& name, double factor,
                           RequestTable& table, SampleTable& samples, ScanPath path) {
  SiteSampleScan(name, factor, table, samples, path).scan(slot_reader(slot));
}

}  // namespace teklind

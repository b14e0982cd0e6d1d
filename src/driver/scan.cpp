#include "driver/scan.h"

#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "driver/teklind.h"
#include "files/slots.h"
#include "files/writmess.h"
#include "text/casetran.h"
#include "text/linsplit.h"
#include "text/num2char.h"
#include "timevol/readrosl.h"
#include "timevol/volint.h"

namespace teklind {

namespace {

class SiteSampleScan {
 public:
  SiteSampleScan(const FileName& name, double factor, RequestTable& table, SampleTable& samples,
                 ScanPath path)
      : name_(name),
        factor_(factor),
        table_(table),
        samples_(samples),
        fast_(path == ScanPath::Fast) {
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
    while (reader.next(text, LINE_LENGTH)) {
      ++line;
      if (fast_ && group_requests_ == nullptr && skippable(reader, text)) continue;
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
  // Most lines of a site that no request names are passed over here,
  // straight from the read buffer: a short line whose first item, written
  // exactly as on the line before, is the identifier of the group in hand and
  // which has the four items a sample line needs. Every other line, and
  // every line that would bring a message, takes the full path below.
  bool skippable(const LineReader& reader, std::string_view text) const {
    constexpr std::size_t COLUMNS = 64;
    if (text.empty() || text.size() >= COLUMNS || !reader.readable(text, COLUMNS)) return false;
    const std::uint64_t items =
        item_column_mask(text.data()) & ((std::uint64_t{1} << text.size()) - 1);
    const std::uint64_t starts = items & ~(items << 1);
    if (std::popcount(starts) < 4) return false;
    const int first = std::countr_zero(items);
    const int length = std::countr_zero(~(items >> first));
    return text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(length)) ==
           previous_written_.view().substr(0, written_length_);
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
  bool fast_;
  std::unordered_map<std::string, std::vector<std::size_t>> requests_of_site_;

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

#include "driver/datesfile.h"

#include <string>
#include <string_view>

#include "driver/samplefault.h"
#include "files/console.h"
#include "files/slots.h"
#include "files/writmess.h"
#include "text/casetran.h"
#include "text/dateorder.h"
#include "text/linsplit.h"
#include "text/num2char.h"
#include "text/runend.h"
#include "timevol/isotime.h"
#include "timevol/moment.h"

namespace teklind {

namespace {

// The date or time being read, as its parser is given it.
using WorkingText = FixedText<20>;

class DatesFileReader {
 public:
  DatesFileReader(const FileName& name, RequestTable& table, const std::optional<Zone>& zone)
      : name_(name), table_(table), zone_(zone) {}

  void read(LineReader& reader) {
    std::int64_t line = 0;
    std::string_view text;
    while (reader.next(text, LINE_LENGTH)) {
      ++line;
      reader.warn_if_cut(line);
      line_buffer.assign(text);
      if (trimmed_length(text) == 0) continue;
      line_ = line;
      read_request();
    }
  }

 private:
  // The dialogue's message: `what` and `where` around the line number, and
  // `why` after the file's name when given; `detail` says what was read and
  // what was expected, as a note beside it or a run's one line.
  [[noreturn]] void fail(std::string_view what, std::string_view where, const std::string& detail,
                         std::string_view why = {}) {
    FixedText<10> line_text;
    line_number_text(line_, line_text);
    compose_message({what, where, line_text.trimmed(), " of file ", name_.trimmed(),
                     why.empty() ? "" : ": ", why, "."});
    fault_end(detail);
  }

  std::string at_line() const {
    return std::string(name_.trimmed()) + ": line " + std::to_string(line_);
  }

  std::string request_form() const {
    return std::string("SITE ") + date_form() + " hh:mm:ss " + date_form() + " hh:mm:ss";
  }

  [[noreturn]] void too_few_items() {
    fail(" Insufficient items on line ", "",
         at_line() + " holds " + std::to_string(found_) + (found_ == 1 ? " item" : " items") +
             "; a request is " + request_form());
  }

  void read_request() {
    if (table_.requests.size() >= static_cast<std::size_t>(MAXDATE)) {
      compose_message(
          {" Too many dates in date file. ", "Increase MAXDATE and re-compile program."});
      // The words carried over name a limit the user cannot raise.
      fault_end({}, at_line() + ": more than " + std::to_string(MAXDATE) +
                        " requests, the most one run takes; split the dates file into files of " +
                        std::to_string(MAXDATE) + " lines at most and run once for each");
    }
    // An ISO request may have its dates and times as three items.
    found_ = 5;
    if (split_line(5, found_) != 0 && !(found_ >= 3 && looks_iso(line_item(2)))) too_few_items();
    if (item_end[1] - item_start[1] > 9) {
      fail(" Site identifier greater than 10 characters in length ", "at line ",
           item_fault(name_.view(), line_, 1, line_item(1), SITE_ID_EXPECTED));
    }
    Request request;
    request.site = line_item(1);
    CASETRANS(request.site, "hi");

    Moment first;
    Moment second;
    if (looks_iso(line_item(2))) {
      std::int32_t item = 2;
      first = read_iso_moment(item, request.first_date_text, request.first_time_text);
      second = read_iso_moment(item, request.second_date_text, request.second_time_text);
    } else {
      first = read_moment_of(2, request.first_date_text, request.first_time_text);
      second = read_moment_of(4, request.second_date_text, request.second_time_text);
    }
    if (second <= first) {
      fail(" Second date/time precedes first date/time at ", "line ",
           at_line() + ": the second date/time, " + std::string(request.second_date_text.view()) +
               " " + std::string(request.second_time_text.view()) +
               ", is not later than the first, " + std::string(request.first_date_text.view()) +
               " " + std::string(request.first_time_text.view()));
    }
    request.first_day = first.day;
    request.first_seconds = first.seconds;
    request.second_day = second.day;
    request.second_seconds = second.seconds;
    table_.requests.push_back(request);
  }

  // The date of item `date_item` and the time of the item after it, as the
  // volume file shows them again: without the blanks before them, cut to
  // their columns.
  Moment read_moment_of(std::int32_t date_item, FixedText<10>& date_shown,
                        FixedText<8>& time_shown) {
    const std::string_view date = line_item(date_item);
    const std::string_view time = line_item(date_item + 1);
    WorkingText date_text(date);
    WorkingText time_text(time);
    Moment moment;
    switch (read_moment(date_text.view(), time_text.view(), moment)) {
      case MomentFault::Date:
        bad_date_or_time(item_fault(name_.view(), line_, date_item, date, date_expected()));
      case MomentFault::Time:
        bad_date_or_time(item_fault(name_.view(), line_, date_item + 1, time, TIME_EXPECTED));
      case MomentFault::None:
        break;
    }
    date_text.left_adjust();
    date_shown = date_text.view();
    time_text.left_adjust();
    time_shown = time_text.view();
    return moment;
  }

  [[noreturn]] void bad_date_or_time(const std::string& detail) {
    fail(" Incorrect date or time on line ", "", detail);
  }

  // An ISO 8601 date/time from item `item` on: one item with T, or a date
  // and a time as two. Its moment on the run's clock, shown as yyyy-mm-dd
  // and hh:mm:ss of that clock.
  Moment read_iso_moment(std::int32_t& item, FixedText<10>& date_shown, FixedText<8>& time_shown) {
    if (item > found_) too_few_items();
    const std::int32_t first_item = item;
    const std::string_view date = line_item(item++);
    std::string written(date);
    IsoTime read;
    IsoFault fault = IsoFault::None;
    if (date.size() > ISO_DATE_WIDTH) {
      fault = read_iso_time(date, read);
    } else {
      if (item > found_) too_few_items();
      const std::string_view time = line_item(item++);
      written += " " + std::string(time);
      fault = read_iso_time(date, time, read);
    }
    if (fault != IsoFault::None) {
      fail(" Incorrect date or time on line ", "",
           item_fault(name_.view(), line_, first_item, written, iso_fault_text(fault)),
           written + " " + std::string(iso_fault_text(fault)));
    }
    Moment moment = read.moment;
    if (read.offset_minutes) {
      if (zone_) {
        moment = convert_moment(moment, *read.offset_minutes, zone_->minutes);
      } else {
        tell_offset_not_applied();
      }
    }
    std::string date_text;
    std::string time_text;
    if (!iso_texts(moment, date_text, time_text)) {
      // Only an offset can carry a request out of the years a volume file's
      // date field holds: from 0000-01-01 or into 10000.
      const std::string reason = "falls outside the years 0000 to 9999 on the run's clock";
      fail(" Incorrect date or time on line ", "",
           item_fault(name_.view(), line_, first_item, written, reason), written + " " + reason);
    }
    date_shown = date_text;
    time_shown = time_text;
    return moment;
  }

  // No clock to move a request's offset onto: the samples' times are taken
  // as written, and so is the request's.
  void tell_offset_not_applied() {
    if (offset_not_applied_told_) return;
    offset_not_applied_told_ = true;
    FixedText<10> line_text;
    line_number_text(line_, line_text);
    console_warning("line " + std::string(line_text.trimmed()) + " of " +
                    std::string(name_.trimmed()) +
                    ": the offsets of requests are not applied, since the site sample file "
                    "carries no zone; give the run's zone with --zone");
  }

  const FileName& name_;
  RequestTable& table_;
  const std::optional<Zone>& zone_;
  std::int64_t line_ = 0;
  std::int32_t found_ = 0;  // items of the line
  bool offset_not_applied_told_ = false;
};

}  // namespace

void read_dates_file(std::int32_t slot, const FileName& name, RequestTable& table,
                     const std::optional<Zone>& zone) {
  table.requests.clear();
  DatesFileReader(name, table, zone).read(slot_reader(slot));
  close_slot(slot);
  for (Request& request : table.requests) request.result = NOT_IN_SITE_SAMPLE_FILE;
}

}  // namespace teklind

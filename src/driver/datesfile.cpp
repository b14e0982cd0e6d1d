#include "driver/datesfile.h"

#include <string>
#include <string_view>

#include "files/console.h"
#include "files/slots.h"
#include "files/writmess.h"
#include "text/casetran.h"
#include "text/linsplit.h"
#include "text/num2char.h"
#include "text/runend.h"
#include "text/syntax.h"
#include "timevol/char2dat.h"
#include "timevol/char2tim.h"
#include "timevol/isotime.h"
#include "timevol/numdays.h"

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
  [[noreturn]] void fail(std::string_view what, std::string_view where, std::string_view why = {}) {
    FixedText<10> line_text;
    line_number_text(line_, line_text);
    compose_message({what, where, line_text.trimmed(), " of file ", name_.trimmed(),
                     why.empty() ? "" : ": ", why, "."});
    error_end();
  }

  void read_request() {
    if (table_.requests.size() >= static_cast<std::size_t>(MAXDATE)) {
      compose_message(
          {" Too many dates in date file. ", "Increase MAXDATE and re-compile program."});
      error_end();
    }
    // An ISO request may have its dates and times as three items.
    found_ = 5;
    if (split_line(5, found_) != 0 && !(found_ >= 3 && looks_iso(line_item(2)))) {
      fail(" Insufficient items on line ", "");
    }
    if (item_end[1] - item_start[1] > 9) {
      fail(" Site identifier greater than 10 characters in length ", "at line ");
    }
    Request request;
    request.site = line_item(1);
    CASETRANS(request.site, "hi");

    if (looks_iso(line_item(2))) {
      read_iso_request(request);
    } else {
      read_native_request(request);
    }
    const bool later =
        request.second_day > request.first_day ||
        (request.second_day == request.first_day && request.second_seconds > request.first_seconds);
    if (!later) fail(" Second date/time precedes first date/time at ", "line ");
    table_.requests.push_back(request);
  }

  void read_native_request(Request& request) {
    read_date(line_item(2), request.first_date_text, request.first_day);
    read_time(line_item(3), request.first_time_text, request.first_seconds);
    read_date(line_item(4), request.second_date_text, request.second_day);
    read_time(line_item(5), request.second_time_text, request.second_seconds);
  }

  // An ISO request: each date/time one item with T, or two items, a date
  // and a time; the line has been split into five items or as many as it has.
  void read_iso_request(Request& request) {
    std::int32_t item = 2;
    const Moment first = read_iso_moment(item);
    const Moment second = read_iso_moment(item);
    request.first_day = first.day;
    request.first_seconds = first.seconds;
    request.second_day = second.day;
    request.second_seconds = second.seconds;
    std::string date;
    std::string time;
    iso_texts(first, date, time);
    request.first_date_text = date;
    request.first_time_text = time;
    iso_texts(second, date, time);
    request.second_date_text = date;
    request.second_time_text = time;
  }

  Moment read_iso_moment(std::int32_t& item) {
    if (item > found_) fail(" Insufficient items on line ", "");
    const std::string_view date = line_item(item++);
    IsoTime read;
    IsoFault fault = IsoFault::None;
    const std::string date_text(date);
    if (date.size() > 10) {
      fault = read_iso_time(date, read);
    } else {
      if (item > found_) fail(" Insufficient items on line ", "");
      const std::string_view time = line_item(item++);
      fault = read_iso_time(date, time, read);
      if (fault != IsoFault::None) {
        fail(" Incorrect date or time on line ", "",
             date_text + " " + std::string(time) + " " + std::string(iso_fault_text(fault)));
      }
    }
    if (fault != IsoFault::None) {
      fail(" Incorrect date or time on line ", "",
           date_text + " " + std::string(iso_fault_text(fault)));
    }
    if (!read.offset_minutes) return read.moment;
    if (!zone_) {
      // No clock to move it onto: the samples' times are taken as written,
      // and so is the request's.
      if (!offset_ignored_told_) {
        offset_ignored_told_ = true;
        FixedText<10> line_text;
        line_number_text(line_, line_text);
        console_warning("line " + std::string(line_text.trimmed()) + " of " +
                        std::string(name_.trimmed()) +
                        ": the offsets of requests are not applied, since the site sample file "
                        "carries no zone; give the run's zone with --zone");
      }
      return read.moment;
    }
    return convert_moment(read.moment, *read.offset_minutes, zone_->minutes);
  }

  void read_date(std::string_view text, FixedText<10>& stored, std::int32_t& day_number) {
    WorkingText working(text);
    std::int32_t day = 0;
    std::int32_t month = 0;
    std::int32_t year = 0;
    if (CHAR2DAT(working.view(), day, month, year) != 0) bad_date_or_time();
    working.left_adjust();
    stored = working.view();
    day_number = NUMDAYS(1, 1, 1970, day, month, year);
  }

  void read_time(std::string_view text, FixedText<8>& stored, std::int32_t& seconds) {
    WorkingText working(text);
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t secs = 0;
    if (CHAR2TIM(working.view(), hours, minutes, secs) != 0) bad_date_or_time();
    working.left_adjust();
    stored = working.view();
    seconds = static_cast<std::int32_t>(syntax::time_seconds(hours, minutes, secs));
  }

  [[noreturn]] void bad_date_or_time() { fail(" Incorrect date or time on line ", ""); }

  const FileName& name_;
  RequestTable& table_;
  const std::optional<Zone>& zone_;
  std::int64_t line_ = 0;
  std::int32_t found_ = 0;  // items of the line
  bool offset_ignored_told_ = false;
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

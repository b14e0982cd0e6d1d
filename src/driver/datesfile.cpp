#include "driver/datesfile.h"

#include <string>
#include <string_view>

#include "driver/samplefault.h"
#include "files/slots.h"
#include "files/writmess.h"
#include "text/casetran.h"
#include "text/dateorder.h"
#include "text/linsplit.h"
#include "text/num2char.h"
#include "text/runend.h"
#include "timevol/moment.h"

namespace teklind {

namespace {

// The date or time being read, as its parser is given it.
using WorkingText = FixedText<20>;

class DatesFileReader {
 public:
  DatesFileReader(const FileName& name, RequestTable& table) : name_(name), table_(table) {}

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
  // The dialogue's message, `what` and `where` around the line number, and
  // `detail`: what was read and what was expected.
  [[noreturn]] void fail(std::string_view what, std::string_view where, const std::string& detail) {
    FixedText<10> line_text;
    line_number_text(line_, line_text);
    compose_message({what, where, line_text.trimmed(), " of file ", name_.trimmed(), "."});
    fault_end(detail);
  }

  std::string at_line() const {
    return std::string(name_.trimmed()) + ": line " + std::to_string(line_);
  }

  std::string request_form() const {
    return std::string("SITE ") + date_form() + " hh:mm:ss " + date_form() + " hh:mm:ss";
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
    std::int32_t items = 0;
    if (split_line(5, items) != 0) {
      fail(" Insufficient items on line ", "",
           at_line() + " holds " + std::to_string(items) + (items == 1 ? " item" : " items") +
               "; a request is " + request_form());
    }
    if (item_end[1] - item_start[1] > 9) {
      fail(" Site identifier greater than 10 characters in length ", "at line ",
           item_fault(name_.view(), line_, 1, line_item(1), SITE_ID_EXPECTED));
    }
    Request request;
    request.site = line_item(1);
    CASETRANS(request.site, "hi");

    const Moment first = read_moment_of(2, request.first_date_text, request.first_time_text);
    const Moment second = read_moment_of(4, request.second_date_text, request.second_time_text);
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

  const FileName& name_;
  RequestTable& table_;
  std::int64_t line_ = 0;
};

}  // namespace

void read_dates_file(std::int32_t slot, const FileName& name, RequestTable& table) {
  table.requests.clear();
  DatesFileReader(name, table).read(slot_reader(slot));
  close_slot(slot);
  for (Request& request : table.requests) request.result = NOT_IN_SITE_SAMPLE_FILE;
}

}  // namespace teklind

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
#include "text/syntax.h"
#include "timevol/char2dat.h"
#include "timevol/char2tim.h"
#include "timevol/numdays.h"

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

    read_date(2, request.first_date_text, request.first_day);
    read_time(3, request.first_time_text, request.first_seconds);
    read_date(4, request.second_date_text, request.second_day);
    read_time(5, request.second_time_text, request.second_seconds);

    const bool later =
        request.second_day > request.first_day ||
        (request.second_day == request.first_day && request.second_seconds > request.first_seconds);
    if (!later) {
      fail(" Second date/time precedes first date/time at ", "line ",
           at_line() + ": the second date/time, " + std::string(request.second_date_text.view()) +
               " " + std::string(request.second_time_text.view()) +
               ", is not later than the first, " + std::string(request.first_date_text.view()) +
               " " + std::string(request.first_time_text.view()));
    }
    table_.requests.push_back(request);
  }

  void read_date(std::int32_t item, FixedText<10>& stored, std::int32_t& day_number) {
    const std::string_view text = line_item(item);
    WorkingText working(text);
    std::int32_t day = 0;
    std::int32_t month = 0;
    std::int32_t year = 0;
    if (CHAR2DAT(working.view(), day, month, year) != 0) {
      bad_date_or_time(item_fault(name_.view(), line_, item, text, date_expected()));
    }
    working.left_adjust();
    stored = working.view();
    day_number = NUMDAYS(1, 1, 1970, day, month, year);
  }

  void read_time(std::int32_t item, FixedText<8>& stored, std::int32_t& seconds) {
    const std::string_view text = line_item(item);
    WorkingText working(text);
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t secs = 0;
    if (CHAR2TIM(working.view(), hours, minutes, secs) != 0) {
      bad_date_or_time(item_fault(name_.view(), line_, item, text, TIME_EXPECTED));
    }
    working.left_adjust();
    stored = working.view();
    seconds = static_cast<std::int32_t>(syntax::time_seconds(hours, minutes, secs));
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

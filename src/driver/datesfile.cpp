#include "driver/datesfile.h"

#include <string_view>

#include "files/slots.h"
#include "files/writmess.h"
#include "text/casetran.h"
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
  [[noreturn]] void fail(std::string_view what, std::string_view where) {
    FixedText<10> line_text;
    line_number_text(line_, line_text);
    compose_message({what, where, line_text.trimmed(), " of file ", name_.trimmed(), "."});
    error_end();
  }

  void read_request() {
    if (table_.requests.size() >= static_cast<std::size_t>(MAXDATE)) {
      compose_message(
          {" Too many dates in date file. ", "Increase MAXDATE and re-compile program."});
      error_end();
    }
    if (LINESPLIT(5) != 0) fail(" Insufficient items on line ", "");
    if (item_end[1] - item_start[1] > 9) {
      fail(" Site identifier greater than 10 characters in length ", "at line ");
    }
    Request request;
    request.site = line_item(1);
    CASETRANS(request.site, "hi");

    const Moment first = read_moment_of(line_item(2), line_item(3), request.first_date_text,
                                        request.first_time_text);
    const Moment second = read_moment_of(line_item(4), line_item(5), request.second_date_text,
                                         request.second_time_text);
    if (second <= first) fail(" Second date/time precedes first date/time at ", "line ");
    request.first_day = first.day;
    request.first_seconds = first.seconds;
    request.second_day = second.day;
    request.second_seconds = second.seconds;
    table_.requests.push_back(request);
  }

  // A date and a time as the volume file shows them again: without the
  // blanks before them, cut to their columns.
  Moment read_moment_of(std::string_view date, std::string_view time, FixedText<10>& date_shown,
                        FixedText<8>& time_shown) {
    WorkingText date_text(date);
    WorkingText time_text(time);
    Moment moment;
    if (read_moment(date_text.view(), time_text.view(), moment) != MomentFault::None) {
      bad_date_or_time();
    }
    date_text.left_adjust();
    date_shown = date_text.view();
    time_text.left_adjust();
    time_shown = time_text.view();
    return moment;
  }

  [[noreturn]] void bad_date_or_time() { fail(" Incorrect date or time on line ", ""); }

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

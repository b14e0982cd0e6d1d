#include "driver/datesfile.h"

#include <string_view>

#include "files/slots.h"
#include "files/writmess.h"
#include "text/casetran.h"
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

    read_date(line_item(2), request.first_date_text, request.first_day);
    read_time(line_item(3), request.first_time_text, request.first_seconds);
    read_date(line_item(4), request.second_date_text, request.second_day);
    read_time(line_item(5), request.second_time_text, request.second_seconds);

    const bool later =
        request.second_day > request.first_day ||
        (request.second_day == request.first_day && request.second_seconds > request.first_seconds);
    if (!later) fail(" Second date/time precedes first date/time at ", "line ");
    table_.requests.push_back(request);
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

#include "driver/volfile.h"

#include "files/slots.h"
#include "text/fixedtext.h"
#include "text/layout.h"

namespace teklind {

namespace {

struct Band {
  double below;
  const char* word;
};

// Results are told apart by these thresholds, never by equality with the
// values that were stored.
constexpr Band BANDS[] = {
    {static_cast<double>(-8.0e37f), "no_useable_samples"},
    {static_cast<double>(-7.0e37f), "not_in_site_sample_file"},
    {static_cast<double>(-5.0e37f), "first_date/time_too_early"},
    {static_cast<double>(-4.0e37f), "first_date/time_too_late"},
    {static_cast<double>(-3.0e37f), "second_date/time_too_late"},
};

void pad_to_column(std::string& line, std::size_t column) { line.resize(column - 1, ' '); }

}  // namespace

std::string result_text(double result) {
  for (const Band& band : BANDS) {
    if (result < band.below) return std::string(FixedText<30>(band.word).view());
  }
  return std::string(FixedText<30>(general_number_form(result)).view());
}

std::string volume_line(const Request& request) {
  std::string line = " ";
  line += request.site.trimmed();
  pad_to_column(line, 12);
  line += request.first_date_text.view();
  pad_to_column(line, 24);
  line += request.first_time_text.view();
  pad_to_column(line, 36);
  line += request.second_date_text.view();
  pad_to_column(line, 48);
  line += request.second_time_text.view();
  pad_to_column(line, 60);
  line += result_text(request.result);
  return line;
}

void write_volume_file(std::int32_t slot, const RequestTable& table) {
  std::string text;
  text.reserve(table.requests.size() * 91);
  for (const Request& request : table.requests) {
    text += volume_line(request);
    text += "\r\n";
  }
  slot_write(slot, text);
  // The volume file is complete: closed now, so that a write the file
  // system fails only at the close is reported instead of the success.
  finish_output_slot(slot);
}

}  // namespace teklind

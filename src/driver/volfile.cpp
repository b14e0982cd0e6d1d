#include "driver/volfile.h"

#include <array>
#include <charconv>

#include "files/slots.h"
#include "text/fixedtext.h"
#include "text/layout.h"
#include "timevol/dat2iso.h"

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

// A volume as reported: converted only once it is known to be one, so that
// no conversion can move a volume into a word's band or a word out of it.
double reported(double volume, const VolumeFileForm& form) {
  return form.conversion ? form.conversion->apply(volume) : volume;
}

// A field as RFC 4180 writes it: in double quotes, with its own quotes
// doubled, when it holds a comma, a quote or a line end; as it is otherwise.
// Only the site can hold one of them (a quote); the rest never do.
void append_field(std::string& row, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    row += field;
    return;
  }
  row += '"';
  for (const char c : field) {
    if (c == '"') row += '"';
    row += c;
  }
  row += '"';
}

}  // namespace

std::optional<VolumeForm> volume_form_named(std::string_view name) {
  std::string lowered(name);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lowered == "fixed") return VolumeForm::fixed;
  if (lowered == "csv") return VolumeForm::csv;
  return std::nullopt;
}

std::optional<std::string_view> result_word(double result) {
  for (const Band& band : BANDS) {
    if (result < band.below) return band.word;
  }
  return std::nullopt;
}

std::string result_text(double result) {
  if (const auto word = result_word(result)) return std::string(FixedText<30>(*word).view());
  return std::string(FixedText<30>(general_number_form(result)).view());
}

std::string volume_line(const Request& request, const VolumeFileForm& form) {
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
  if (const auto word = result_word(request.result)) {
    line += FixedText<30>(*word).view();
  } else {
    line += FixedText<30>(general_number_form(reported(request.result, form))).view();
  }
  return line;
}

std::string shortest_decimal(double value) {
  // Without a precision, to_chars writes the fewest digits that read back
  // as the same double, in fixed or exponent form, whichever is shorter.
  std::array<char, 32> digits{};
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  return std::string(digits.data(), written.ptr);
}

std::string csv_row(const Request& request, const VolumeFileForm& form) {
  std::string row;
  append_field(row, request.site.trimmed());
  row += ',';
  row += iso_moment_text(request.first_day, request.first_seconds, form.offset_seconds);
  row += ',';
  row += iso_moment_text(request.second_day, request.second_seconds, form.offset_seconds);
  row += ',';
  const auto word = result_word(request.result);
  if (!word) row += shortest_decimal(reported(request.result, form));
  row += ',';
  row += word ? *word : "ok";
  return row;
}

void write_volume_file(std::int32_t slot, const RequestTable& table, const VolumeFileForm& form) {
  // CR LF ends every line in both forms: the fixed form has always ended
  // its lines so, and CSV's own rule (RFC 4180) asks for it, while the
  // readers of CSV (pandas, R, spreadsheets) take CR LF and LF alike.
  std::string text;
  if (form.form == VolumeForm::csv) {
    text.reserve((table.requests.size() + 1) * 80);
    text += CSV_HEADER;
    text += "\r\n";
    for (const Request& request : table.requests) {
      text += csv_row(request, form);
      text += "\r\n";
    }
  } else {
    text.reserve(table.requests.size() * 91);
    for (const Request& request : table.requests) {
      text += volume_line(request, form);
      text += "\r\n";
    }
  }
  slot_write(slot, text);
  // The volume file is complete: closed now, so that a write the file
  // system fails only at the close is reported instead of the success.
  finish_output_slot(slot);
}

}  // namespace teklind

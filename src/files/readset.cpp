#include "files/readset.h"

#include <string>
#include <string_view>

#include "files/console.h"
#include "files/openin.h"
#include "files/platform.h"
#include "files/slots.h"
#include "text/casetran.h"
#include "text/dateorder.h"
#include "text/fixedtext.h"
#include "text/linsplit.h"

namespace teklind {

namespace {

constexpr std::size_t FIELD_LENGTH = 40;

// The key or value of a settings line: cut to 40 characters, then without
// its leading blanks.
std::string_view field(std::string_view text) {
  return trim_leading(text.substr(0, std::min(text.size(), FIELD_LENGTH)));
}

// "dd?mm..." is day first, "mm?dd..." month first; only those four letters
// are looked at, so dd/mm/yyyy, dd.mm and dd-mm-yy all say the same.
std::int32_t classify(std::string_view value) {
  FixedText<5> head(value);
  const std::string_view first = head.view().substr(0, 2);
  const std::string_view second = head.view().substr(3, 2);
  if (first == "dd" && second == "mm") return DAY_FIRST;
  if (first == "mm" && second == "dd") return MONTH_FIRST;
  return 0;
}

// A key's name as the options spell it, its words joined by '_' or by
// '-' alike: flow_unit and flow-unit are the same key.
std::string key_name(std::string_view key) {
  std::string name(trim_trailing(key));
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

// The download key a settings line names, whole: none for any other key.
std::string* download_key(std::string_view name) {
  if (name == "form") return &download_keys.form;
  if (name == "zone") return &download_keys.zone;
  if (name == "flow_column") return &download_keys.flow_column;
  if (name == "time_column") return &download_keys.time_column;
  if (name == "site_column") return &download_keys.site_column;
  if (name == "site") return &download_keys.site;
  return nullptr;
}

// Takes the value of an output key or a download key; false for any other
// key. An output key's value is as written (ML is not ml): the line before
// it was turned to lower case, from after the first "=", cut to 40
// characters, without its blanks either side. A download key's value is
// in lower case, as the line is read.
bool take_key(std::string_view key, std::string_view line, std::string_view original,
              std::size_t equals, OutputSettings* output) {
  const std::string name = key_name(key);
  if (std::string* value = download_key(name)) {
    value->assign(trim_trailing(field(line.substr(equals + 1))));
    return true;
  }
  std::string* value = nullptr;
  if (output != nullptr) {
    if (name == "format") value = &output->format;
    if (name == "flow_unit") value = &output->flow_unit;
    if (name == "volume_unit") value = &output->volume_unit;
  }
  if (value == nullptr) return false;
  *value = trim_trailing(field(original.substr(equals + 1)));
  return true;
}

std::string order_words(std::int32_t order) {
  return order == DAY_FIRST ? "day first" : "month first";
}

}  // namespace

void tell_if_there(std::string_view name) {
  if (platform::identity_of(name)) tell_open_failure(name);
}

void tell_read_failure(std::string_view report) {
  constexpr std::string_view lead = "teklind: ";
  if (report.starts_with(lead)) report.remove_prefix(lead.size());
  if (!report.empty()) console_note(Note::open_failure, report);
}

std::int32_t READ_SETTINGS(std::int32_t& bad_format, OutputSettings* output) {
  bad_format = 0;
  date_order = 0;
  download_keys = {};
  const std::int32_t slot = FIND_FREE_SLOT();
  // A directory named settings.fig opens but cannot be read: that is a read
  // error, not a missing file.
  if (!open_input_slot(slot, "settings.fig", "settings file settings.fig",
                       /*allow_directory=*/true)) {
    // The message says "not found" whatever the reason: a file that is
    // there but cannot be opened is told apart on standard error.
    tell_if_there("settings.fig");
    return SETTINGS_NOT_FOUND;
  }
  LineReader& reader = slot_reader(slot);
  reader.end_input_on_failure();
  std::int64_t line_number = 0;
  std::int64_t last_date_line = 0;  // the date line that decides so far
  std::string original;
  while (reader.next_into(line_buffer)) {
    ++line_number;
    original = line_buffer.view();
    CASETRANS(line_buffer, "lo");
    const std::string_view line = line_buffer.view();
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    const std::string_view key = field(line.substr(0, equals));
    if (take_key(key, line, original, equals, output)) continue;
    if (key.substr(0, std::min<std::size_t>(key.size(), 4)) != "date") continue;
    const std::int32_t order = classify(field(line.substr(equals + 1)));
    if (order == 0) {
      bad_format = 1;
    } else {
      if (date_order != 0 && date_order != order) {
        console_note(Note::settings_dates,
                     "settings.fig: line " + std::to_string(last_date_line) + " says dates are " +
                         order_words(date_order) + ", line " + std::to_string(line_number) + " " +
                         order_words(order) + "; the last, " + order_words(order) + ", counts");
      }
      date_order = order;
      last_date_line = line_number;
    }
  }
  const bool failed = !reader.failure().empty();
  if (failed) tell_read_failure(reader.failure());
  // Every run reads the file again: the volume file must not replace it.
  guard_after_close(slot);
  close_slot(slot);
  return failed ? SETTINGS_READ_ERROR : 0;
}

void read_output_settings(OutputSettings& output) {
  download_keys = {};
  const std::int32_t slot = FIND_FREE_SLOT();
  if (!open_input_slot(slot, "settings.fig", "settings file settings.fig")) return;
  LineReader& reader = slot_reader(slot);
  reader.end_input_on_failure();
  OutputSettings read;
  std::string original;
  while (reader.next_into(line_buffer)) {
    original = line_buffer.view();
    CASETRANS(line_buffer, "lo");
    const std::string_view line = line_buffer.view();
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    take_key(field(line.substr(0, equals)), line, original, equals, &read);
  }
  if (reader.failure().empty()) output = std::move(read);
  guard_after_close(slot);
  close_slot(slot);
}

}  // namespace teklind

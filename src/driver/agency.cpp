#include "driver/agency.h"

#include <string>

#include "driver/datesfile.h"
#include "driver/progress.h"
#include "driver/scan.h"
#include "files/console.h"
#include "files/readset.h"
#include "files/slots.h"
#include "files/writmess.h"
#include "text/casetran.h"
#include "text/runend.h"
#include "text/syntax.h"

namespace teklind {

namespace {

// The option's value where given, else the settings.fig key's.
const std::string& answer(const std::string& option, const std::string& key) {
  return option.empty() ? key : option;
}

// A settings.fig value that is not fit ends the run as a bad date format does.
void check_key(std::string_view key, std::string_view value, const std::string& problem) {
  if (value.empty() || problem.empty()) return;
  compose_message(
      {" Cannot read ", key, " from settings file settings.fig: ", value, " ", problem, "."});
  error_end();
}

// The zone of the first sample of the head that carries one: its standard
// time where it is a code. The head's last line may be cut short, and is
// left out unless the head is the whole file.
std::optional<Zone> first_zone(std::string_view head, bool whole, const SiteForm& form) {
  if (!whole) head = head.substr(0, head.rfind('\n') + 1);
  const auto lines = LineReader::from_text(head, "the first lines");
  const auto reader = download::make_reader(form.form, *lines, form.choices);
  download::Sample sample;
  while (reader->next(sample)) {
    if (sample.zone) return standard_time(*sample.zone);
  }
  return std::nullopt;
}

// The first lines of a file, up to its first data row: its comment lines,
// a header row, a format row and one row more. Read no further, so that a
// file that comes slowly down a pipe is scanned as it comes.
std::string_view first_lines(LineReader& reader) {
  std::size_t wanted = 4;
  for (;;) {
    const std::string_view head = reader.look_ahead(wanted);
    std::size_t comments = 0;
    std::size_t at = 0;
    for (std::size_t feed = head.find('\n'); feed != std::string_view::npos;
         feed = head.find('\n', at)) {
      const std::string_view line = head.substr(at, feed - at);
      if (!line.starts_with('#') && trimmed_length(line) > (line.ends_with('\r') ? 1U : 0U)) break;
      ++comments;
      at = feed + 1;
    }
    if (comments + 4 <= wanted || reader.ended() || head.size() == LineReader::BUFFER_SIZE) {
      return head;
    }
    wanted = comments + 4;
  }
}

// The flow unit an RDB file's comment lines give its flow column: the
// line of the column's parameter code (and of its time-series number, where
// the column is named) in the table "TS parameter Description", whose
// description ends in the unit. None where no line says, or the unit is
// not one of the flow units.
std::optional<FlowUnit> rdb_flow_unit(std::string_view head, std::string_view flow_column) {
  std::string_view series;
  std::string_view code = "00060";  // discharge, the column read by default
  if (!flow_column.empty()) {
    const std::size_t cut = flow_column.rfind('_');
    code = cut == std::string_view::npos ? flow_column : flow_column.substr(cut + 1);
    if (cut != std::string_view::npos) series = flow_column.substr(0, cut);
  }
  std::size_t from = 0;
  while (from < head.size()) {
    std::size_t feed = head.find('\n', from);
    if (feed == std::string_view::npos) feed = head.size();
    std::string_view line = head.substr(from, feed - from);
    from = feed + 1;
    if (!line.starts_with('#')) continue;
    line.remove_prefix(1);
    std::string_view words[2];
    int found = 0;
    while (found < 2) {
      const std::size_t start = line.find_first_not_of(" \t");
      if (start == std::string_view::npos) break;
      const std::size_t end = line.find_first_of(" \t", start);
      words[found++] = line.substr(start, end - start);
      line = end == std::string_view::npos ? std::string_view() : line.substr(end);
    }
    if (found < 2 || words[1] != code || (!series.empty() && words[0] != series)) continue;
    std::string description = lowered(line);
    while (!description.empty() && (description.back() == '\r' || description.back() == ' ')) {
      description.pop_back();
    }
    if (description.ends_with("cubic feet per second")) return FlowUnit::cfs;
    if (description.ends_with("cubic meters per second") ||
        description.ends_with("cubic metres per second")) {
      return FlowUnit::cubic_metres_per_second;
    }
    if (description.ends_with("liters per second") || description.ends_with("litres per second")) {
      return FlowUnit::litres_per_second;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::string form_problem(std::string_view value) {
  const std::string form = lowered(value);
  if (form == "auto" || download::form_named(form)) return {};
  return "is none of auto, native, rdb and delimited";
}

std::string zone_problem(std::string_view value) {
  if (read_zone(value)) return {};
  return "is none of UTC, +hh:mm and the zone codes (EST, MDT, ...)";
}

std::string site_problem(std::string_view value) {
  if (value.size() > static_cast<std::size_t>(syntax::LONGEST_SITE_ID)) {
    return "is longer than " + std::to_string(syntax::LONGEST_SITE_ID) + " characters";
  }
  if (value.find_first_of(" ,\t") != std::string_view::npos) return "holds a blank or a comma";
  return {};
}

SiteForm settle_site_form(std::int32_t slot, const DownloadAnswers& options) {
  const DownloadKeys& keys = download_keys;
  // Options are checked where they are read; the keys here, once.
  if (options.form.empty()) check_key("form", keys.form, form_problem(keys.form));
  if (options.zone.empty()) check_key("zone", keys.zone, zone_problem(keys.zone));
  if (options.site.empty()) check_key("site", keys.site, site_problem(keys.site));

  SiteForm form;
  form.choices.flow_column = answer(options.flow_column, keys.flow_column);
  form.choices.time_column = answer(options.time_column, keys.time_column);
  form.choices.site_column = answer(options.site_column, keys.site_column);
  form.choices.site = answer(options.site, keys.site);
  const std::string named_zone = answer(options.zone, keys.zone);
  if (!named_zone.empty()) form.zone = read_zone(named_zone);

  LineReader& reader = slot_reader(slot);
  const std::string_view head = first_lines(reader);
  const std::string named_form = lowered(answer(options.form, keys.form));
  if (named_form.empty() || named_form == "auto") {
    form.form = download::recognise(head, form.choices.time_column);
  } else {
    form.form = *download::form_named(named_form);
  }
  if (form.form != download::Form::native && !form.zone) {
    form.zone = first_zone(head, reader.ended(), form);
  }
  if (form.form == download::Form::rdb) {
    form.flow_unit = rdb_flow_unit(head, form.choices.flow_column);
  }
  return form;
}

void read_dates_and_samples(std::int32_t site_slot, const FileName& site_name,
                            std::int32_t dates_slot, const FileName& dates_name, double factor,
                            RequestTable& requests, SampleTable& samples,
                            const DownloadAnswers& options) {
  // Shown from the first bytes of the site sample file on: its first lines
  // may be slow to come down a pipe.
  LineReader& reader = slot_reader(site_slot);
  const ScanProgressShown progress(reader, site_name.trimmed());
  SiteForm form = settle_site_form(site_slot, options);
  read_dates_file(dates_slot, dates_name, requests, form.zone);
  if (form.form == download::Form::native) {
    scan_site_sample_file(site_slot, site_name, factor, requests, samples);
  } else {
    const auto samples_read = download::make_reader(form.form, reader, form.choices);
    scan_downloaded_samples(*samples_read, site_name, factor, requests, samples, form.zone);
  }
  // Told once the files are read, so that a fault in them is the one line
  // a failed run leaves on standard error.
  if (form.zone) console_info("times are read and written in " + zone_text(*form.zone));
}

}  // namespace teklind

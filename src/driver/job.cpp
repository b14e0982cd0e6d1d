#include "driver/job.h"

#include "driver/agency.h"
#include "driver/buildinfo.h"
#include "driver/datesfile.h"
#include "driver/options.h"
#include "driver/progress.h"
#include "driver/report.h"
#include "driver/scan.h"
#include "driver/volfile.h"
#include "files/console.h"
#include "files/readset.h"
#include "files/slots.h"
#include "files/writmess.h"
#include "text/dateorder.h"
#include "text/runend.h"

namespace teklind {

namespace {

// Memory that runs out here ends the run as it does anywhere else: the
// memory message, once the run has let go of what it held.
void reserve_tables(RequestTable& requests, SampleTable& samples) {
  requests.requests.reserve(MAXDATE);
  // Left uninitialised: a group's samples are written before they are read.
  samples.days.reset(new std::int32_t[MAXSAMP]);
  samples.seconds.reset(new std::int32_t[MAXSAMP]);
  samples.flows.reset(new double[MAXSAMP]);
}

// settings.fig must give the date order.
void read_settings(OutputSettings& output) {
  std::int32_t bad_format = 0;
  const std::int32_t status = READ_SETTINGS(bad_format, &output);
  if (status == SETTINGS_NOT_FOUND) {
    compose_message(
        {" A settings file (settings.fig) was not found in the ", "current directory."});
    // A run from the command line can do without it.
    fault_end({},
              "no settings.fig in the current directory to give the date order; "
              "--date-order dmy (day first) or --date-order mdy (month first) gives it "
              "instead");
  }
  if (status == SETTINGS_READ_ERROR) {
    compose_message({" Error encountered while reading settings file settings.fig"});
    error_end();
  }
  if (bad_format != 0 || date_order == 0) {
    compose_message({" Cannot read date format from settings file ", "settings.fig"});
    fault_end({},
              "settings.fig gives no date order: it needs a line \"date = dd/mm/yyyy\" or "
              "\"date = mm/dd/yyyy\"; --date-order dmy or mdy gives it instead");
  }
}

// An output key's value turned into what it names; an empty value names
// nothing, any other that names nothing ends the run.
template <typename T, typename Named>
std::optional<T> chosen(const std::string& value, Named named, std::string_view what) {
  if (value.empty()) return std::nullopt;
  if (const std::optional<T> choice = named(value)) return choice;
  compose_message({" Cannot read ", what, " from settings file settings.fig"});
  error_end();
}

OutputChoices output_choices(const OutputSettings& output) {
  OutputChoices choices;
  choices.form = chosen<VolumeForm>(output.format, volume_form_named, "volume file format");
  choices.flow_unit = chosen<FlowUnit>(output.flow_unit, flow_unit_named, "flow unit");
  choices.volume_unit = chosen<VolumeUnit>(output.volume_unit, volume_unit_named, "volume unit");
  return choices;
}

// The form and units of the volume file, from the answers and, where they
// give none, settings.fig. A volume unit needs the flow unit it converts
// from, and the flows' time unit must be the flow unit's own.
VolumeFileForm volume_file_form(const Answers& answers, const OutputChoices& settings,
                                std::optional<FlowUnit> file_unit, std::optional<FlowUnit>& flow,
                                std::optional<VolumeUnit>& volume) {
  flow = answers.flow_unit ? answers.flow_unit : settings.flow_unit;
  // A file that says its flow unit is taken at its word, and a unit named
  // otherwise would convert its volumes wrongly.
  if (file_unit && flow && *flow != *file_unit) {
    compose_message({" The site sample file ", answers.site_name.trimmed(), " gives its flows in ",
                     flow_unit_name(*file_unit), ", not in ", flow_unit_name(*flow), "."});
    error_end();
  }
  if (file_unit) flow = file_unit;
  volume = answers.volume_unit ? answers.volume_unit : settings.volume_unit;
  if (volume && !flow) {
    compose_message({" Volume unit ", volume_unit_name(*volume),
                     " needs the flow unit it converts from (flow-unit in settings.fig)."});
    error_end();
  }
  if (flow && flow_time_factor(*flow) != answers.factor) {
    compose_message({" Flow unit ", flow_unit_name(*flow), " is per ",
                     unit_word(flow_time_factor(*flow)), ", but the flows were said to be per ",
                     unit_word(answers.factor), "."});
    error_end();
  }
  VolumeFileForm form;
  form.form = answers.form.value_or(settings.form.value_or(VolumeForm::fixed));
  if (volume) form.conversion = volume_conversion(volume_of_flow(*flow), *volume);
  return form;
}

// A site sample file without a single sample line leaves every request
// "not in the site sample file": most often the file was not what was meant
// (a pipeline whose first command failed, Ctrl-D at a terminal). The
// dialogue writes its volume file as it always has, with a warning; a run
// from the command line, which a script may take at its word, ends without
// writing, unless it was told that an empty input is expected.
void tell_no_sample(const Answers& answers) {
  if (answers.allow_empty) return;
  const std::string what =
      "site sample file " + std::string(answers.site_name.trimmed()) + " holds no sample line";
  if (!console.one_line_reports) {
    console_warning(what);
    return;
  }
  RunEnd end;
  end.exit_status = EXIT_MESSAGE_ENDED;
  end.error_report = "teklind: " + what +
                     "; nothing was written (--allow-empty writes the volume file all the same)";
  throw end;
}

}  // namespace

void compose_memory_message() {
  compose_message({" Cannot allocate sufficient memory to continue ", "execution."});
}

Job::Job(std::int32_t order) {
  reserve_tables(requests_, samples_);
  OutputSettings output;
  if (order != 0) {
    date_order = order;
    date_order_source = "--date-order";
    read_output_settings(output);
  } else {
    date_order_source = "settings.fig";
    read_settings(output);
  }
  settings_ = output_choices(output);
}

void Job::run(const Answers& answers) {
  // Shown from the first bytes of the site sample file on: its first lines
  // may be slow to come down a pipe.
  LineReader& reader = slot_reader(answers.site_slot);
  const ScanProgressShown progress(reader, answers.site_name.trimmed());
  // The form of the site sample file, its flow unit and the run's zone
  // come first: the dates file is read on that zone, and the results are
  // written in it.
  SiteForm site = settle_site_form(answers.site_slot, answers.download);
  std::optional<FlowUnit> flow;
  std::optional<VolumeUnit> volume;
  VolumeFileForm form = volume_file_form(answers, settings_, site.flow_unit, flow, volume);
  if (site.zone) form.offset_seconds = site.zone->minutes * 60;
  read_dates_file(answers.dates_slot, answers.dates_name, requests_, site.zone);
  std::optional<Report> report;
  if (answers.report_slot != 0) {
    ReportInputs inputs{.site_sample_file = std::string(answers.site_name.trimmed()),
                        .dates_file = std::string(answers.dates_name.trimmed()),
                        .volume_file = std::string(answers.volume_name.trimmed()),
                        .factor = answers.factor,
                        .flow_unit = flow,
                        .volume_unit = volume,
                        .date_order = date_order,
                        .offset_seconds = form.offset_seconds,
                        .version = std::string(build::VERSION)};
    if (!build::COMMIT.empty()) inputs.version += " (" + std::string(build::COMMIT) + ")";
    report.emplace(answers.report_slot, inputs, form, requests_.requests.size());
  }
  SettledGroups* const settled = report ? &*report : nullptr;
  bool sampled = false;
  if (site.form == download::Form::native) {
    sampled = scan_site_sample_file(answers.site_slot, answers.site_name, answers.factor, requests_,
                                    samples_, scan::chosen_kernel(), settled);
  } else {
    // Qualifier codes and no-data codes are read only for the report.
    site.choices.report_marks = report.has_value();
    const auto samples_read = download::make_reader(site.form, reader, site.choices);
    // A file whose first lines carry no zone takes the first sample's.
    sampled = scan_downloaded_samples(*samples_read, answers.site_name, answers.factor, requests_,
                                      samples_, site.zone, settled);
    if (site.zone) form.offset_seconds = site.zone->minutes * 60;
  }
  // Told once the files are read, so that a fault in them is the one line
  // a failed run leaves on standard error.
  if (site.zone) console_info("times are read and written in " + zone_text(*site.zone));
  if (!sampled) tell_no_sample(answers);
  // The report is put in place first: the volume file's replacing it is
  // the run's success, after which nothing may fail.
  if (report) report->finish(requests_);
  write_volume_file(answers.volume_slot, requests_, form);
}

}  // namespace teklind

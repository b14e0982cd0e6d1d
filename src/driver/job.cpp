#include "driver/job.h"

#include "driver/datesfile.h"
#include "driver/progress.h"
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
void read_settings() {
  std::int32_t bad_format = 0;
  const std::int32_t status = READ_SETTINGS(bad_format);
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
  if (order != 0) {
    date_order = order;
    date_order_source = "--date-order";
  } else {
    date_order_source = "settings.fig";
    read_settings();
  }
}

void Job::run(const Answers& answers) {
  read_dates_file(answers.dates_slot, answers.dates_name, requests_);
  bool sampled = false;
  {
    const ScanProgressShown progress(slot_reader(answers.site_slot), answers.site_name.trimmed());
    sampled = scan_site_sample_file(answers.site_slot, answers.site_name, answers.factor, requests_,
                                    samples_);
  }
  if (!sampled) tell_no_sample(answers);
  write_volume_file(answers.volume_slot, requests_);
}

}  // namespace teklind

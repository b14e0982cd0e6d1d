// One job, however it was asked for: the volume of flow that passed each
// requested site between two date/times. The dialogue and the command line
// only gather the answers; the job is run the same way for both, so that
// their volume files agree byte for byte.
#pragma once

#include <cstdint>
#include <optional>

#include "driver/agency.h"
#include "driver/tables.h"
#include "driver/volfile.h"
#include "files/openin.h"
#include "files/readset.h"
#include "timevol/volunits.h"

namespace teklind {

// The answers a run gathers before the job starts: the three files, open,
// and how to read the flows. An answer a later run learns to ask for (a
// volume file form, a report) is a field here, filled by both ways of
// asking and read by Job::run alone.
struct Answers {
  // The site sample file, open on site_slot; before the dialogue's first
  // question, the default it offers (from files.fig).
  FileName site_name;
  std::int32_t site_slot = 0;
  double factor = 0;  // flow time units in one day
  FileName dates_name;
  std::int32_t dates_slot = 0;
  FileName volume_name;
  std::int32_t volume_slot = 0;
  // How the results are written. An answer left empty is taken from
  // settings.fig, and where that names none too: the fixed form, volumes
  // in the flows' own units.
  std::optional<VolumeForm> form;
  std::optional<FlowUnit> flow_unit;      // what the flows are; carries their time unit
  std::optional<VolumeUnit> volume_unit;  // what to report volumes in
  // The hydrograph report, open on report_slot; 0: no report.
  FileName report_name;
  std::int32_t report_slot = 0;
  // How to read a download, from the options; the dialogue leaves it to
  // the keys of settings.fig.
  DownloadAnswers download;
  // A site sample file without a sample line is what the caller expects:
  // its volume file, every request not in it, is written without a word.
  bool allow_empty = false;
};

// The output keys settings.fig gives, read.
struct OutputChoices {
  std::optional<VolumeForm> form;
  std::optional<FlowUnit> flow_unit;
  std::optional<VolumeUnit> volume_unit;
};

// The tables of one job and the date order its files are read with. Made
// before any question is asked or any file named on the command line is
// opened: a run without memory for its tables, or without a date order,
// ends there with its message.
class Job {
 public:
  // Reserves the tables; takes `date_order`, or the date order settings.fig
  // gives when it is 0. Reads settings.fig's output keys either way, and
  // ends the run with its message when one names no form or unit.
  explicit Job(std::int32_t date_order = 0);

  // What settings.fig says about the output.
  [[nodiscard]] const OutputChoices& settings() const { return settings_; }

  // Reads the dates file, scans the site sample file and writes the volume
  // file. Ends the run with its message when one of them fails, or when the
  // units asked for do not fit together.
  void run(const Answers& answers);

 private:
  OutputChoices settings_;
  RequestTable requests_;
  SampleTable samples_;
};

// The message every run ends with when memory runs out, composed in
// message_buffer.
void compose_memory_message();

}  // namespace teklind

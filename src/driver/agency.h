// Site sample files as agencies publish them: the form told from the first
// lines, the one zone of the run settled before the dates file is read, and
// a download's samples handed to the site sample scan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "download/samples.h"
#include "driver/tables.h"
#include "files/openin.h"
#include "timevol/volunits.h"
#include "timevol/zones.h"

namespace teklind {

// How to read a download, as the options give it; empty where not given
// (the settings.fig key of the same name is then taken).
struct DownloadAnswers {
  std::string form;  // auto, native, rdb or delimited
  std::string zone;
  std::string flow_column;
  std::string time_column;
  std::string site_column;
  std::string site;
};

// The form of the site sample file and the zone of the run.
struct SiteForm {
  download::Form form = download::Form::native;
  download::Choices choices;
  // The zone every time is read and written in; none: times as written.
  std::optional<Zone> zone;
  // The unit of the flow column, where the file says it (an RDB file's
  // parameter description, "Discharge, cubic feet per second").
  std::optional<FlowUnit> flow_unit;
};

// Checks of the values the options and settings.fig give: empty where the
// value is fit, else what is wrong with it.
[[nodiscard]] std::string form_problem(std::string_view value);
[[nodiscard]] std::string zone_problem(std::string_view value);
[[nodiscard]] std::string site_problem(std::string_view value);

// Tells the form of the site sample file open on `slot` from its first
// lines (or takes the one the options or settings.fig name) and settles the
// run's zone: the one named, else the standard time of the first zone code
// of the file, else the first offset it carries. Tells the zone on standard
// error when the run has one. Reads nothing of the file away.
[[nodiscard]] SiteForm settle_site_form(std::int32_t slot, const DownloadAnswers& options);

// The two input files read and the volumes calculated: the form of the
// site sample file and the zone settled, the dates file read on that zone,
// then the samples of the download or the lines of today's form scanned;
// the run's zone, where it has one, told on standard error.
void read_dates_and_samples(std::int32_t site_slot, const FileName& site_name,
                            std::int32_t dates_slot, const FileName& dates_name, double factor,
                            RequestTable& requests, SampleTable& samples,
                            const DownloadAnswers& options);

}  // namespace teklind

#include "driver/scripted.h"

#include <string>
#include <string_view>

#include "driver/job.h"
#include "files/openin.h"
#include "files/platform.h"
#include "files/readfig.h"
#include "files/slots.h"
#include "files/writmess.h"
#include "text/runend.h"
#include "text/shown.h"

namespace teklind {

namespace {

// How the standard streams are named in messages and reports.
constexpr std::string_view STANDARD_INPUT_SHOWN = "(standard input)";
constexpr std::string_view STANDARD_OUTPUT_SHOWN = "(standard output)";

[[noreturn]] void usage_end(std::string_view problem) {
  RunEnd end;
  end.exit_status = EXIT_USAGE;
  end.error_report = "teklind: " + std::string(problem) + " (see 'teklind --help')";
  throw end;
}

// The dialogue asks again for a file that this run already has open; with
// nobody to ask, the run ends on the same words.
void refuse_if_open(std::string_view name) {
  if (!open_in_this_run(name)) return;
  compose_message({" File ", name, " is already open."});
  error_end();
}

// Opens an input file, or standard input when `standard`. `kind` names the
// file in messages ("dates file"). The site sample file is not checked
// against the files open, as at its prompt: nothing of the run's is open yet.
void open_input(const std::string& name, bool standard, std::string_view kind, bool check_open,
                FileName& shown, std::int32_t& slot) {
  slot = FIND_FREE_SLOT();
  shown = standard ? STANDARD_INPUT_SHOWN : std::string_view(name);
  const std::string what = std::string(kind) + " " + std::string(shown.trimmed());
  if (standard) {
    if (open_standard_input_slot(slot, STANDARD_INPUT_SHOWN, what)) return;
  } else {
    if (check_open) refuse_if_open(name);
    if (open_input_slot(slot, name, what)) return;
  }
  // The reason and the message in one line.
  compose_message({" Cannot open ", kind, " ", shown.trimmed(), "."});
  fault_end({}, "cannot open " + what + ": " + last_open_failure());
}

// Opens the volume file, or standard output for "-". A file that cannot be
// created is output that cannot be written. The report is opened the same
// way, as `kind`.
void open_volume(const std::string& name, FileName& shown, std::int32_t& slot,
                 std::string_view kind = "volume file") {
  slot = FIND_FREE_SLOT();
  // A name of standard output's own file (/dev/stdout) is standard output,
  // unless the run reads that file.
  const bool standard = name == STANDARD_STREAM_NAME || names_standard_output(name);
  shown = name == STANDARD_STREAM_NAME ? STANDARD_OUTPUT_SHOWN : std::string_view(name);
  if (standard) {
    if (open_standard_output_slot(slot, STANDARD_OUTPUT_SHOWN)) return;
  } else {
    refuse_if_open(name);
    if (open_output_slot(slot, name)) return;
  }
  RunEnd end;
  end.exit_status = EXIT_OUTPUT_FAILED;
  end.error_report = "teklind: cannot create " + std::string(kind) + " " +
                     shown_argument(shown.trimmed()) + ": " + last_open_failure();
  throw end;
}

}  // namespace

void run_from_options(const ScriptedAnswers& options) {
  // files.fig is read as for the dialogue: the site sample file it names is
  // the one read when the command line names none, as an empty reply at the
  // first question takes it.
  FileName unused_grid;
  FileName unused_bore;
  FileName site_default;
  READ_FILE_DEFAULTS(unused_grid, &unused_bore, &site_default);
  std::string site = options.site_sample_file;
  // Only the command line's "-" is standard input: files.fig names files.
  const bool site_standard = site == STANDARD_STREAM_NAME;
  if (site.empty()) {
    if (site_default.blank()) usage_end("no site sample file given, and files.fig names none");
    site = site_default.trimmed();
  }

  Job job(options.date_order);
  Answers answers;
  answers.factor = options.factor;
  answers.form = options.form;
  answers.flow_unit = options.flow_unit;
  answers.volume_unit = options.volume_unit;
  answers.download = options.download;
  answers.allow_empty = options.allow_empty;
  open_input(site, site_standard, "site sample file", false, answers.site_name, answers.site_slot);
  open_input(options.dates_file, options.dates_file == STANDARD_STREAM_NAME, "dates file", true,
             answers.dates_name, answers.dates_slot);
  open_volume(options.volume_file, answers.volume_name, answers.volume_slot);
  if (!options.report_file.empty()) {
    open_volume(options.report_file, answers.report_name, answers.report_slot, "report");
  }
  job.run(answers);
  // The volume file is in place: the run has succeeded, whatever comes now.
  platform::let_interruptions_through();
}

std::string one_line_report(std::string_view message) {
  while (!message.empty() && (message.front() == ' ' || message.front() == '\n')) {
    message.remove_prefix(1);
  }
  while (!message.empty() && (message.back() == ' ' || message.back() == '\n')) {
    message.remove_suffix(1);
  }
  constexpr std::string_view ERROR_PREFIX = "Error: ";
  if (message.starts_with(ERROR_PREFIX)) message.remove_prefix(ERROR_PREFIX.size());
  return "teklind: " + shown_argument(message);
}

}  // namespace teklind

#include "driver/scripted.h"

#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <string_view>

#include "driver/agency.h"
#include "driver/datesfile.h"
#include "driver/progress.h"
#include "driver/scan.h"
#include "driver/tables.h"
#include "driver/teklind.h"
#include "driver/volfile.h"
#include "files/console.h"
#include "files/openin.h"
#include "files/platform.h"
#include "files/readfig.h"
#include "files/slots.h"
#include "files/writmess.h"
#include "text/dateorder.h"
#include "text/runend.h"

namespace teklind {

namespace {

// How the standard streams are named in messages and reports.
constexpr std::string_view STANDARD_INPUT_SHOWN = "(standard input)";
constexpr std::string_view STANDARD_OUTPUT_SHOWN = "(standard output)";

struct OpenFiles {
  FileName site_name;
  std::int32_t site_slot = 0;
  FileName dates_name;
  std::int32_t dates_slot = 0;
  FileName volume_name;
  std::int32_t volume_slot = 0;
};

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
  tell_open_failure(shown.trimmed());
  compose_message({" Cannot open ", kind, " ", shown.trimmed(), "."});
  error_end();
}

// Opens the volume file, or standard output for "-". A file that cannot be
// created is output that cannot be written.
void open_volume(const std::string& name, FileName& shown, std::int32_t& slot) {
  slot = FIND_FREE_SLOT();
  const bool standard = name == STANDARD_STREAM_NAME;
  shown = standard ? STANDARD_OUTPUT_SHOWN : std::string_view(name);
  if (standard) {
    if (open_standard_output_slot(slot, STANDARD_OUTPUT_SHOWN)) return;
  } else {
    refuse_if_open(name);
    if (open_output_slot(slot, name)) return;
  }
  RunEnd end;
  end.exit_status = EXIT_OUTPUT_FAILED;
  end.error_report = "teklind: cannot create volume file " + shown_argument(shown.trimmed()) +
                     ": " + last_open_failure();
  throw end;
}

void run(const ScriptedAnswers& answers, RequestTable& requests, SampleTable& samples) {
  // files.fig is read as for the dialogue: the site sample file it names is
  // the one read when the command line names none, as an empty reply at the
  // first question takes it.
  FileName unused_grid;
  FileName unused_bore;
  FileName site_default;
  READ_FILE_DEFAULTS(unused_grid, &unused_bore, &site_default);
  std::string site = answers.site_sample_file;
  // Only the command line's "-" is standard input: files.fig names files.
  const bool site_standard = site == STANDARD_STREAM_NAME;
  if (site.empty()) {
    if (site_default.blank()) usage_end("no site sample file given, and files.fig names none");
    site = site_default.trimmed();
  }

  reserve_tables(requests, samples);
  if (answers.date_order != 0) {
    date_order = answers.date_order;
  } else {
    read_settings();
  }

  OpenFiles files;
  open_input(site, site_standard, "site sample file", false, files.site_name, files.site_slot);
  open_input(answers.dates_file, answers.dates_file == STANDARD_STREAM_NAME, "dates file", true,
             files.dates_name, files.dates_slot);
  open_volume(answers.volume_file, files.volume_name, files.volume_slot);

  read_dates_and_samples(files.site_slot, files.site_name, files.dates_slot, files.dates_name,
                         answers.factor, requests, samples, answers.download);
  write_volume_file(files.volume_slot, requests);
}

// A message as one line of a report: without the blanks it is indented by
// and the prefix of the sample line reader's messages, which the report's
// own prefix replaces, and with no control character to break the line.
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

}  // namespace

int run_scripted(const ScriptedAnswers& answers) {
  // The messages the dialogue would show on the console are kept here; the
  // console stays free for the volume lines when they go to standard output.
  std::ostringstream shown;
  std::ostream* const console_out = console.out;
  console.out = &shown;
  int status = EXIT_NORMAL;
  std::string report;
  bool out_of_memory = false;
  {
    RequestTable requests;
    SampleTable samples;
    try {
      run(answers, requests, samples);
    } catch (const RunEnd& end) {
      status = end.exit_status;
      report = end.error_report;
      if (status == EXIT_NORMAL) {
        // An end the dialogue foresees: it came with a message, which is
        // what went wrong.
        status = EXIT_MESSAGE_ENDED;
        if (!end.console_notice.empty()) {
          report = one_line_report(end.console_notice);
        } else if (!shown.str().empty()) {
          report = one_line_report(message_buffer.trimmed());
        } else {
          report = "teklind: the run ended early";
        }
      }
    } catch (const std::bad_alloc&) {
      out_of_memory = true;  // told below, once the tables are released
    }
    CLOSE_ALL_FILES();
  }
  console.out = console_out;
  console_note_totals();
  if (out_of_memory) {
    compose_memory_message();
    status = EXIT_MESSAGE_ENDED;
    report = one_line_report(message_buffer.trimmed());
  }
  if (!report.empty() && console.err != nullptr) *console.err << report << '\n' << std::flush;
  return status;
}

int program_scripted(const ScriptedAnswers& answers) {
  std::ios::sync_with_stdio(false);
  console.err = &std::cerr;
  console.err_is_terminal = platform::is_terminal(platform::STDERR);
  try {
    guard_console_files();
    return run_scripted(answers);
  } catch (const std::bad_alloc&) {
    // Not even the report could be composed: a fixed text needs no memory.
    [[maybe_unused]] const bool written = platform::write_all(
        platform::STDERR, "teklind: Cannot allocate sufficient memory to continue execution.\n");
    return EXIT_MESSAGE_ENDED;
  }
}

}  // namespace teklind

#include "driver/teklind.h"

#include <iostream>
#include <memory>
#include <new>
#include <span>

#include "driver/arguments.h"
#include "driver/datesfile.h"
#include "driver/progress.h"
#include "driver/scan.h"
#include "driver/tables.h"
#include "driver/volfile.h"
#include "files/console.h"
#include "files/getfile.h"
#include "files/lineedit.h"
#include "files/openin.h"
#include "files/openout.h"
#include "files/platform.h"
#include "files/readfig.h"
#include "files/readset.h"
#include "files/slots.h"
#include "files/writmess.h"
#include "text/casetran.h"
#include "text/dateorder.h"
#include "text/runend.h"

namespace teklind {

namespace {

// Everything the dialogue learns before processing starts.
struct RunState {
  FileName site_name;  // the default offered, then the open site sample file
  double factor = 0;   // flow time units per day
  std::int32_t site_slot = 0;
  FileName dates_name;
  std::int32_t dates_slot = 0;
  FileName volume_name;
  std::int32_t volume_slot = 0;
};

void compose_memory_message() {
  compose_message({" Cannot allocate sufficient memory to continue ", "execution."});
}

void reserve_tables(RequestTable& requests, SampleTable& samples) {
  try {
    requests.requests.reserve(MAXDATE);
    samples.days = std::make_unique_for_overwrite<std::int32_t[]>(MAXSAMP);
    samples.seconds = std::make_unique_for_overwrite<std::int32_t[]>(MAXSAMP);
    samples.flows = std::make_unique_for_overwrite<double[]>(MAXSAMP);
  } catch (const std::bad_alloc&) {
    compose_memory_message();
    error_end();
  }
}

// Memory ran out somewhere else than in the table reservation (a read
// buffer, a message): the run ends as it does when the tables cannot be
// reserved. What was held is released by now, so the message can be shown.
int memory_end() {
  try {
    compose_memory_message();
    error_end();
  } catch (const RunEnd& end) {
    return end.exit_status;
  } catch (const std::bad_alloc&) {
    // Not even the message could be composed: a fixed text needs no memory.
    [[maybe_unused]] const bool shown = platform::write_all(
        platform::STDOUT, "\n Cannot allocate sufficient memory to continue execution.\n");
  }
  return EXIT_NORMAL;
}

void read_settings() {
  std::int32_t bad_format = 0;
  const std::int32_t status = READ_SETTINGS(bad_format);
  if (status == SETTINGS_NOT_FOUND) {
    compose_message(
        {" A settings file (settings.fig) was not found in the ", "current directory."});
    error_end();
  }
  if (status == SETTINGS_READ_ERROR) {
    compose_message({" Error encountered while reading settings file settings.fig"});
    error_end();
  }
  if (bad_format != 0 || date_order == 0) {
    compose_message({" Cannot read date format from settings file ", "settings.fig"});
    error_end();
  }
}

constexpr std::string_view SITE_PROMPT_WHAT = "the site sample file prompt";

// The site sample prompt, in the form with a default while site_name holds
// one. Returns once the file is open on state.site_slot.
void ask_site_sample_file(RunState& state) {
  FileName reply;
  FileName name;
  for (;;) {
    if (message_count == 5) plain_end();
    const bool with_default = !state.site_name.blank();
    if (with_default) {
      console_prompt(std::string(" Enter name of site sample file [") +
                         std::string(state.site_name.trimmed()) + "]: ",
                     Completion::file_names);
      console_reply(reply, SITE_PROMPT_WHAT);
      // With a default the reply is tested as typed: "  e" names a file.
      if (is_escape_reply(reply.view())) plain_end();
    } else {
      console_prompt(" Enter name of site sample file: ", Completion::file_names);
      console_reply(reply, SITE_PROMPT_WHAT);
      if (reply.blank()) continue;
      reply.left_adjust();
      if (is_escape_reply(reply.view())) plain_end();
    }
    if (with_default && reply.blank()) {
      name = state.site_name;
    } else {
      std::int32_t last = static_cast<std::int32_t>(reply.length());
      if (GETFILE(reply.view(), name, 1, last) != 0) continue;
    }

    const std::int32_t slot = FIND_FREE_SLOT();
    if (open_input_slot(slot, name.trimmed(), "site sample file " + std::string(name.trimmed()))) {
      state.site_slot = slot;
      state.site_name = name;
      return;
    }
    compose_message({" Cannot open file ", name.trimmed(), "  - try again."});
    WRITE_MESSAGE({.increment = 1});
    // A default that cannot be opened is not offered again.
    if (name == state.site_name) state.site_name.clear();
  }
}

// The time-unit prompt. Returns false when the user escaped back to the site
// sample prompt (the site sample file is then closed).
bool ask_time_unit(RunState& state) {
  for (;;) {
    console_prompt(" Enter time units used for flow in this file [s/m/h/d]: ");
    FixedText<2> unit;
    console_reply(unit, "the time-unit prompt");
    if (is_escape_reply(unit.view())) {
      close_slot(state.site_slot);
      console_empty_line();
      state.site_name.clear();
      message_count = 0;
      return false;
    }
    unit.left_adjust();
    CASETRANS(unit, "lo");
    const std::string_view u = unit.view();
    if (u == "s ") {
      state.factor = 86400;
    } else if (u == "m ") {
      state.factor = 1440;
    } else if (u == "h ") {
      state.factor = 24;
    } else if (u == "d ") {
      state.factor = 1;
    } else {
      continue;
    }
    console_empty_line();
    return true;
  }
}

enum class Step { SiteSample, TimeUnit, DatesFile, VolumeFile, Processing };

void dialogue(RunState& state) {
  message_count = 0;
  Step step = Step::SiteSample;
  while (step != Step::Processing) {
    switch (step) {
      case Step::SiteSample:
        ask_site_sample_file(state);
        step = Step::TimeUnit;
        break;
      case Step::TimeUnit:
        step = ask_time_unit(state) ? Step::DatesFile : Step::SiteSample;
        break;
      case Step::DatesFile:
        if (OPEN_INPUT_FILE(" Enter name of dates file: ", state.dates_name, state.dates_slot) !=
            0) {
          plain_end();
        }
        if (escape_flag != 0) {
          escape_flag = 0;
          console_empty_line();
          step = Step::TimeUnit;
        } else {
          slot_reader(state.dates_slot)
              .describe("dates file " + std::string(state.dates_name.trimmed()));
          console_empty_line();
          step = Step::VolumeFile;
        }
        break;
      case Step::VolumeFile:
        if (OPEN_OUTPUT_FILE(" Enter name for output volume file: ", state.volume_name,
                             state.volume_slot) != 0) {
          plain_end();
        }
        if (escape_flag != 0) {
          escape_flag = 0;
          close_slot(state.dates_slot);
          console_empty_line();
          step = Step::DatesFile;
        } else {
          step = Step::Processing;
        }
        break;
      case Step::Processing:
        break;
    }
  }
}

void run(RequestTable& requests, SampleTable& samples) {
  compose_message({" Program TEKLIND calculates the flow volume at different sites ",
                   "between arbitrary times based on the information supplied in a site ",
                   "sample file."});
  WRITE_MESSAGE({.blank_before = true, .blank_after = true});

  RunState state;
  FileName unused_grid;
  FileName unused_bore;
  READ_FILE_DEFAULTS(unused_grid, &unused_bore, &state.site_name);

  reserve_tables(requests, samples);
  read_settings();
  dialogue(state);

  read_dates_file(state.dates_slot, state.dates_name, requests);
  {
    const ScanProgressShown progress(slot_reader(state.site_slot), state.site_name.trimmed());
    scan_site_sample_file(state.site_slot, state.site_name, state.factor, requests, samples);
  }
  write_volume_file(state.volume_slot, requests);

  compose_message({" - file ", state.volume_name.trimmed(), " written ok."});
  WRITE_MESSAGE();
}

}  // namespace

int run_teklind() {
  int status = EXIT_NORMAL;
  {
    RequestTable requests;
    SampleTable samples;
    try {
      run(requests, samples);
    } catch (const RunEnd& end) {
      status = end.exit_status;
      if (!end.console_notice.empty() && console.out != nullptr) {
        *console.out << end.console_notice << std::flush;
      }
      if (!end.error_report.empty() && console.err != nullptr) {
        *console.err << end.error_report << '\n' << std::flush;
      }
    } catch (const std::bad_alloc&) {
      status = -1;  // shown below, once the tables and the files are released
    }
    CLOSE_ALL_FILES();
  }  // the tables are released here
  if (status == -1) status = memory_end();
  return status;
}

int program_main(int argc, char** argv) {
  platform::prepare_process();
  const std::span<const char* const> args(argv + 1,
                                          argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
  if (const auto status = handle_arguments(args, std::cout, std::cerr)) {
    platform::restore_process();
    return *status;
  }
  std::ios::sync_with_stdio(false);
  console.out = &std::cout;
  console.err = &std::cerr;
  const bool in_terminal = platform::is_terminal(platform::STDIN);
  console.end_line_after_reply = !in_terminal;
  console.err_is_terminal = platform::is_terminal(platform::STDERR);
  int status = EXIT_NORMAL;
  try {
    // Only a person at a terminal gets the editor: piped replies are taken
    // exactly as they come, and with standard output sent elsewhere the
    // editor's redrawing would land in that file.
    std::unique_ptr<LineEditor> editor;
    if (in_terminal && platform::is_terminal(platform::STDOUT)) editor = make_terminal_editor();
    console.editor = editor.get();
    LineReader replies(platform::STDIN, false, "the console");
    console.in = &replies;
    guard_console_files();
    status = run_teklind();
    console.in = nullptr;
    console.editor = nullptr;
  } catch (const std::bad_alloc&) {
    console.in = nullptr;
    console.editor = nullptr;
    status = memory_end();
  }
  platform::restore_process();
  return status;
}

}  // namespace teklind

#include "driver/teklind.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "driver/agency.h"
#include "driver/arguments.h"
#include "driver/datesfile.h"
#include "driver/dialogue.h"
#include "driver/kernelchoice.h"
#include "driver/progress.h"
#include "driver/scan.h"
#include "driver/scripted.h"
#include "driver/tables.h"
#include "driver/volfile.h"
#include "files/console.h"
#include "files/lineedit.h"
#include "files/platform.h"
#include "files/readfig.h"
#include "files/readset.h"
#include "files/slots.h"
#include "files/writmess.h"
#include "text/dateorder.h"
#include "text/runend.h"

namespace teklind {

void compose_memory_message() {
  compose_message({" Cannot allocate sufficient memory to continue ", "execution."});
}

void reserve_tables(RequestTable& requests, SampleTable& samples) {
  try {
    requests.requests.reserve(MAXDATE);
    // Left uninitialised: a group's samples are written before they are read.
    samples.days.reset(new std::int32_t[MAXSAMP]);
    samples.seconds.reset(new std::int32_t[MAXSAMP]);
    samples.flows.reset(new double[MAXSAMP]);
  } catch (const std::bad_alloc&) {
    compose_memory_message();
    error_end();
  }
}

namespace {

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

}  // namespace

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

namespace {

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

  read_dates_and_samples(state.site_slot, state.site_name, state.dates_slot, state.dates_name,
                         state.factor, requests, samples, {});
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
    console_note_totals();
    CLOSE_ALL_FILES();
  }  // the tables are released here
  if (status == -1) status = memory_end();
  return status;
}

int program_main(int argc, char** argv) {
  platform::prepare_process();
  // Checked first: --version says which kernel runs.
  if (const auto status = force_named_kernel(std::getenv(KERNEL_VARIABLE), std::cerr)) {
    platform::restore_process();
    return *status;
  }
  const std::vector<std::string> words = platform::arguments_utf8(argc, argv);
  std::vector<const char*> args;
  for (const std::string& word : words) args.push_back(word.c_str());
  std::optional<ScriptedAnswers> scripted;
  if (const auto status = handle_arguments(args, std::cout, std::cerr, scripted)) {
    platform::restore_process();
    return *status;
  }
  if (scripted) {
    const int status = program_scripted(*scripted);
    platform::restore_process();
    return status;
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

#include "driver/teklind.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/dialogue.h"
#include "driver/job.h"
#include "driver/kernelchoice.h"
#include "driver/scripted.h"
#include "files/console.h"
#include "files/lineedit.h"
#include "files/platform.h"
#include "files/readfig.h"
#include "files/slots.h"
#include "files/writmess.h"
#include "text/runend.h"
#include "text/shown.h"

namespace teklind {

namespace {

enum class Mode { dialogue, scripted };

// What ended a run early, as caught.
struct Caught {
  std::optional<RunEnd> end;  // a routine that does not return ended it
  bool out_of_memory = false;
};

// The one place that catches what ends a run: RunEnd from a routine that
// does not return, std::bad_alloc from memory running out anywhere. By the
// time either is caught, everything between has let go of what it held:
// the job's tables, the read buffers.
template <typename Work>
Caught run_caught(Work&& work) {
  Caught caught;
  try {
    work();
  } catch (RunEnd& end) {
    caught.end = std::move(end);
  } catch (const std::bad_alloc&) {
    caught.out_of_memory = true;
  }
  return caught;
}

// The memory message as a fixed text, for when not even the message writer
// can run: it needs no memory.
int tell_memory_fixed(Mode mode) {
  if (mode == Mode::dialogue) {
    [[maybe_unused]] const bool shown = platform::write_all(
        platform::STDOUT, "\n Cannot allocate sufficient memory to continue execution.\n");
    return EXIT_NORMAL;
  }
  [[maybe_unused]] const bool written = platform::write_all(
      platform::STDERR, "teklind: Cannot allocate sufficient memory to continue execution.\n");
  return EXIT_MESSAGE_ENDED;
}

// Memory ran out: the dialogue ends as it does when the tables cannot be
// reserved, through the message writer.
int tell_memory_at_console() {
  const Caught told = run_caught([] {
    compose_memory_message();
    error_end();
  });
  if (told.end) return told.end->exit_status;
  return tell_memory_fixed(Mode::dialogue);
}

int end_dialogue(const Caught& caught) {
  int status = EXIT_NORMAL;
  if (caught.end) {
    const RunEnd& end = *caught.end;
    status = end.exit_status;
    if (!end.console_notice.empty() && console.out != nullptr) {
      *console.out << end.console_notice << std::flush;
    }
    if (!end.error_report.empty() && console.err != nullptr) {
      *console.err << shown_argument(end.error_report) << '\n' << std::flush;
    }
  }
  console_note_totals();
  CLOSE_ALL_FILES();
  if (caught.out_of_memory) status = tell_memory_at_console();
  return status;
}

// The scripted run kept what the dialogue would have shown in `shown`; the
// console's own stream comes back as `console_out`. Every end is one line on
// standard error, and an end the dialogue foresees gets a status of its own.
int end_scripted(const Caught& caught, bool shown, std::ostream* console_out) {
  int status = EXIT_NORMAL;
  std::string report;
  if (caught.end) {
    const RunEnd& end = *caught.end;
    status = end.exit_status;
    report = end.error_report;
    if (status == EXIT_NORMAL) {
      // An end the dialogue foresees: it came with a message, which is
      // what went wrong.
      status = EXIT_MESSAGE_ENDED;
      if (!end.console_notice.empty()) {
        report = one_line_report(end.console_notice);
      } else if (shown) {
        report = one_line_report(message_buffer.trimmed());
      } else {
        report = "teklind: the run ended early";
      }
    }
  }
  CLOSE_ALL_FILES();
  console.out = console_out;
  console_note_totals();
  if (caught.out_of_memory) {
    compose_memory_message();
    status = EXIT_MESSAGE_ENDED;
    report = one_line_report(message_buffer.trimmed());
  }
  if (!report.empty() && console.err != nullptr) {
    *console.err << shown_argument(report) << '\n' << std::flush;
  }
  return status;
}

// The one place that turns how a run ended into its exit status and
// messages. Telling it may run out of memory too: then the fixed text.
int end_of_run(Mode mode, const Caught& caught, bool shown = false,
               std::ostream* console_out = nullptr) {
  int status = EXIT_NORMAL;
  const Caught told = run_caught([&] {
    status =
        mode == Mode::dialogue ? end_dialogue(caught) : end_scripted(caught, shown, console_out);
  });
  if (told.out_of_memory) return tell_memory_fixed(mode);
  if (told.end) return told.end->exit_status;  // the console failed while telling
  return status;
}

// The dialogue's run: the banner, the four questions, the job, the last word.
void run_dialogue() {
  compose_message({" Program TEKLIND calculates the flow volume at different sites ",
                   "between arbitrary times based on the information supplied in a site ",
                   "sample file."});
  WRITE_MESSAGE({.blank_before = true, .blank_after = true});

  Answers answers;
  FileName unused_grid;
  FileName unused_bore;
  READ_FILE_DEFAULTS(unused_grid, &unused_bore, &answers.site_name);

  Job job;
  // The time-unit question holds its answer to the flow unit settings.fig
  // names.
  answers.flow_unit = job.settings().flow_unit;
  dialogue(answers);
  job.run(answers);

  compose_message({" - file ", answers.volume_name.trimmed(), " written ok."});
  WRITE_MESSAGE();
  // Held since the volume file changed, so that an interruption could not
  // tell of a run that failed after it did.
  platform::let_interruptions_through();
}

// The run on the process's own standard streams.
int run_on_process_console(const std::optional<ScriptedAnswers>& options) {
  const Mode mode = options ? Mode::scripted : Mode::dialogue;
  int status = EXIT_NORMAL;
  const Caught caught = run_caught([&] {
    std::ios::sync_with_stdio(false);
    console.err = &std::cerr;
    console.err_is_terminal = platform::is_terminal(platform::STDERR);
    if (options) {
      console.quiet = options->quiet;
      guard_console_files();
      status = run_scripted(*options);
      return;
    }
    console.out = &std::cout;
    const bool in_terminal = platform::is_terminal(platform::STDIN);
    console.end_line_after_reply = !in_terminal;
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
  });
  console.in = nullptr;
  console.editor = nullptr;
  // Only what came before the run itself can end here: setting up the
  // console, the reply reader.
  if (caught.end || caught.out_of_memory) status = end_of_run(mode, caught);
  return status;
}

// Held from the start of the process for the end of a run that runs out of
// memory: throwing std::bad_alloc needs memory of its own, and so do the
// unwinding, the closing of files and the message. The first allocation
// that fails lets go of it, then fails as it would have.
constexpr std::size_t MEMORY_RESERVE = 64 * 1024;
char* memory_reserve = nullptr;

void let_go_of_memory_reserve() {
  std::free(memory_reserve);
  memory_reserve = nullptr;
  std::set_new_handler(nullptr);
  throw std::bad_alloc();
}

// Taken with malloc: a failed `new (std::nothrow)` throws and catches
// inside the C++ library, and with no memory for that exception either the
// library aborts.
bool hold_memory_reserve() {
  memory_reserve = static_cast<char*>(std::malloc(MEMORY_RESERVE));
  if (memory_reserve == nullptr) return false;
  std::set_new_handler(let_go_of_memory_reserve);
  return true;
}

}  // namespace

int run_teklind() {
  const Caught caught = run_caught(run_dialogue);
  return end_of_run(Mode::dialogue, caught);
}

int run_scripted(const ScriptedAnswers& options) {
  // The messages the dialogue would show on the console are kept here; the
  // console stays free for the volume lines when they go to standard output.
  std::ostringstream shown;
  std::ostream* const console_out = console.out;
  console.out = &shown;
  console.one_line_reports = true;
  const Caught caught = run_caught([&] { run_from_options(options); });
  const int status = end_of_run(Mode::scripted, caught, shown.tellp() > 0, console_out);
  console.one_line_reports = false;
  return status;
}

int program_main(int argc, char** argv) {
  // Before the command line is read, only how many words it has tells
  // which way a run would tell its end.
  const Mode guessed = argc > 1 ? Mode::scripted : Mode::dialogue;
  if (!hold_memory_reserve()) return tell_memory_fixed(guessed);
  platform::prepare_process();
  int status = EXIT_NORMAL;
  bool answered = false;  // --help, --version, a usage error: no run
  std::optional<ScriptedAnswers> options;
  const Caught caught = run_caught([&] {
    // Checked first: --version says which kernel runs.
    if (const auto refused = force_named_kernel(std::getenv(KERNEL_VARIABLE), std::cerr)) {
      status = *refused;
      answered = true;
      return;
    }
    const std::vector<std::string> words = platform::arguments_utf8(argc, argv);
    std::vector<const char*> args;
    for (const std::string& word : words) args.push_back(word.c_str());
    if (const auto answer = handle_command_line(args, std::cout, std::cerr, options)) {
      status = *answer;
      answered = true;
    }
  });
  if (caught.end || caught.out_of_memory) {
    status = end_of_run(guessed, caught);
  } else if (!answered) {
    status = run_on_process_console(options);
  }
  platform::restore_process();
  return status;
}

}  // namespace teklind

#include "files/console.h"

#include <iterator>
#include <string>
#include <tuple>

#include "files/platform.h"
#include "text/runend.h"
#include "text/shown.h"

namespace teklind {

namespace {

[[noreturn]] void output_failed(int status) {
  RunEnd end;
  end.exit_status = status;
  if (status != EXIT_MESSAGE_FAILED) end.error_report = "teklind: cannot write to the console";
  throw end;
}

void flush_or_fail(int failure_status) {
  console.out->flush();
  if (!*console.out) output_failed(failure_status);
}

// The line a prompt left open, known also to the ending of an interrupted
// run, which ends it.
void set_line_open(bool open) {
  console.line_open = open;
  platform::console_line_open(open);
}

void wipe_passing_line() {
  if (console.passing != nullptr) console.passing->wipe();
}

[[noreturn]] void input_ended(std::string_view what) {
  RunEnd end;
  end.exit_status = EXIT_INPUT_FAILED;
  // Ctrl-D at a prompt is the user's way of stopping: a clean end, which
  // the status still tells from a run that did its work.
  constexpr std::string_view report = "teklind: no reply to ";
  constexpr std::string_view after = "; nothing was written";
  end.error_report.reserve(report.size() + what.size() + after.size());
  end.error_report.append(report).append(what).append(after);
  if (console.line_open) end.console_notice.push_back('\n');  // end the prompt's line
  set_line_open(false);
  throw end;
}

}  // namespace

void console_line(std::string_view text, int failure_status) {
  wipe_passing_line();
  set_line_open(false);
  const std::string shown = shown_argument(text);
  console.out->write(shown.data(), static_cast<std::streamsize>(shown.size()));
  console.out->put('\n');
  flush_or_fail(failure_status);
}

void console_empty_line() { console_line({}, EXIT_OUTPUT_FAILED); }

namespace {

struct NoteKind {
  Note kind;
  bool warning;
  const char* counted;  // what the count at the end counts
};
constexpr NoteKind NOTE_KINDS[] = {
    {Note::open_failure, false, "files in all could not be opened"},  // each reason told once
    {Note::name_too_long, false, "names in all were longer than 120 characters"},
    {Note::long_line, true, "lines in all are longer than 300 characters"},
    {Note::cr_line_ends, true, "files in all have lines that end in CR alone"},
    {Note::settings_dates, true, "date lines of settings.fig in all disagree with one before"},
    {Note::data_fault, false, "faults in all were found"},
};
static_assert(std::size(NOTE_KINDS) == std::tuple_size_v<decltype(Console::notes)>);
constexpr bool in_order() {
  for (std::size_t k = 0; k < std::size(NOTE_KINDS); ++k) {
    if (static_cast<std::size_t>(NOTE_KINDS[k].kind) != k) return false;
  }
  return true;
}
static_assert(in_order(), "NOTE_KINDS is looked up by kind");

void write_error_line(std::string_view text, bool warning) {
  if (console.err == nullptr) return;
  wipe_passing_line();
  *console.err << (warning ? "teklind: warning: " : "teklind: ") << shown_argument(text) << '\n'
               << std::flush;
  if (!*console.err) console.err->clear();  // a note is no reason to end the run
}

}  // namespace

void console_warning(std::string_view text) { write_error_line(text, true); }

void console_info(std::string_view text) {
  if (!console.quiet) write_error_line(text, false);
}

void console_note(Note kind, std::string_view text) {
  const auto k = static_cast<std::size_t>(kind);
  if (console.quiet && !NOTE_KINDS[k].warning) return;
  if (kind == Note::open_failure) {
    if (console.open_failures_told.contains(text)) return;
    console.open_failures_told.emplace(text);
    write_error_line(text, false);
    return;
  }
  if (++console.notes[k] <= NOTES_SHOWN) write_error_line(text, NOTE_KINDS[k].warning);
}

void console_note_totals() {
  for (const NoteKind& kind : NOTE_KINDS) {
    const std::int64_t count = console.notes[static_cast<std::size_t>(kind.kind)];
    if (count <= NOTES_SHOWN) continue;
    write_error_line(std::to_string(count) + " " + kind.counted + "; the first " +
                         std::to_string(NOTES_SHOWN) + " are shown",
                     kind.warning);
  }
}

void console_prompt(std::string_view prompt, Completion completion) {
  wipe_passing_line();
  if (console.editor != nullptr) {
    // What the console wrote before must be on the terminal before the
    // editor writes there through its own channel.
    flush_or_fail(EXIT_OUTPUT_FAILED);
    console.pending_prompt.assign(prompt);
    console.completion = completion;
    set_line_open(true);
    return;
  }
  // Told before the prompt shows, so that an interruption at once ends its line.
  set_line_open(true);
  console.out->write(prompt.data(), static_cast<std::streamsize>(prompt.size()));
  flush_or_fail(EXIT_OUTPUT_FAILED);
}

std::string_view console_reply(std::size_t keep, std::string_view what) {
  if (console.editor != nullptr) {
    if (!console.editor->read_line(console.pending_prompt, console.completion,
                                   console.edited_reply)) {
      input_ended(what);
    }
    // The editor has ended the line; the reply is cut as a read line is,
    // and a carriage return left at its end is taken as part of its end.
    set_line_open(false);
    std::string_view line = console.edited_reply;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line.substr(0, keep < LineReader::MAX_KEEP ? keep : LineReader::MAX_KEEP);
  }
  std::string_view line;
  if (!console.in->next(line, keep)) input_ended(what);
  if (console.line_open && console.end_line_after_reply) {
    console.out->put('\n');
    flush_or_fail(EXIT_OUTPUT_FAILED);
  }
  set_line_open(false);
  return line;
}

}  // namespace teklind

namespace teklind {

bool is_escape_reply(std::string_view reply) {
  char pair[3] = {' ', ' ', '\0'};
  for (std::size_t i = 0; i < 2 && i < reply.size(); ++i) pair[i] = reply[i];
  return std::string_view("E ~e ").find(std::string_view(pair, 2)) != std::string_view::npos;
}

}  // namespace teklind

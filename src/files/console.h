// The console: replies come from one line reader, prompts and messages go to
// one output stream, reports of failed input and output to another. Held in
// one place so that the dialogue can be driven from a test without a process.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "files/lineedit.h"
#include "files/linereader.h"
#include "text/fixedtext.h"

namespace teklind {

// A line of passing news on the terminal, such as the progress of a long
// scan. It is wiped before anything else is written to the console, so that
// no prompt or message lands beside it.
class PassingLine {
 public:
  virtual void wipe() = 0;

 protected:
  ~PassingLine() = default;
};

struct Console {
  LineReader* in = nullptr;
  // At a terminal the replies are read through the editor instead of `in`,
  // and the editor writes the prompts itself.
  LineEditor* editor = nullptr;
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
  // When replies do not come from a terminal nothing echoes them, so the
  // line a prompt left open is ended once the reply has been read; a scripted
  // run's transcript then shows one prompt per line.
  bool end_line_after_reply = false;
  // A prompt has been written and its line is still open.
  bool line_open = false;
  // A run from the command line: what ends it is told in one line on
  // standard error, with no message on the console.
  bool one_line_reports = false;
  // Asked for by a script: no progress line and no notes, only warnings
  // and what ends the run.
  bool quiet = false;
  // Standard error is a terminal, the only place for a passing line.
  bool err_is_terminal = false;
  PassingLine* passing = nullptr;
  // The prompt the editor is to show with the next reply, and what Tab
  // completes there.
  std::string pending_prompt;
  Completion completion = Completion::none;
  std::string edited_reply;
  // How many lines of each kind of note were to be written on standard error.
  std::array<std::int64_t, 6> notes{};
  // The reasons why files could not be opened, each told once.
  std::set<std::string, std::less<>> open_failures_told;
};

inline Console console;

// Writes one console line. A failed write ends the run with `failure_status`.
void console_line(std::string_view text, int failure_status);
// Writes an empty line.
void console_empty_line();
// Writes "teklind: warning: " and `text` as one line on standard error,
// clear of any passing line. A warning never changes how the run ends.
void console_warning(std::string_view text);
// Writes "teklind: " and `text` as one line on standard error: what the
// run tells of how it reads its files.
void console_info(std::string_view text);
// Kinds of lines on standard error beside the program's own messages: the
// first NOTES_SHOWN of a kind are written, past them only counted, and the
// count told in one line at the end of the run. Why a file could not be
// opened is the exception: every reason is told, but each only once, for a
// dialogue whose prompts were answered with the same name again and again.
enum class Note {
  open_failure,    // why a file cannot be opened or read
  name_too_long,   // a reply's name cut at 120 characters
  long_line,       // a line cut at 300 characters
  cr_line_ends,    // a file whose lines end in CR alone
  settings_dates,  // date lines of settings.fig that disagree
  data_fault,      // where in the site sample file a fatal fault lies
};
inline constexpr std::int64_t NOTES_SHOWN = 3;
// Writes "teklind: " (and "warning: " for the kinds that are warnings:
// long lines, CR line ends, settings.fig) and `text` as one line on standard
// error, unless NOTES_SHOWN lines of the kind were written already.
void console_note(Note kind, std::string_view text);
// Writes the count of each kind of note that was past NOTES_SHOWN.
void console_note_totals();

// Writes a prompt, leaving the cursor on its line, and flushes it. With an
// editor the prompt is shown by the editor when the reply is read.
void console_prompt(std::string_view prompt, Completion completion = Completion::none);

// Reads one reply line, cut to `keep` characters. The end of the console
// input, or a failed read, ends the run (exit status 2) with a report naming
// `what` was being asked for.
std::string_view console_reply(std::size_t keep, std::string_view what);

template <std::size_t N>
void console_reply(FixedText<N>& reply, std::string_view what) {
  reply.assign(console_reply(N, what));
}

}  // namespace teklind

namespace teklind {

// The escape reply steps back one prompt: its first two characters (blank
// padded) form one of the pairs "E ", " ~", "~e" and "e ".
[[nodiscard]] bool is_escape_reply(std::string_view reply);

}  // namespace teklind

// The console: replies come from one line reader, prompts and messages go to
// one output stream, reports of failed input and output to another. Held in
// one place so that the dialogue can be driven from a test without a process.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "files/linereader.h"
#include "text/fixedtext.h"

namespace teklind {

struct Console {
  LineReader* in = nullptr;
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
  // When replies do not come from a terminal nothing echoes them, so the
  // line a prompt left open is ended once the reply has been read; a scripted
  // run's transcript then shows one prompt per line.
  bool end_line_after_reply = false;
  // A prompt has been written and its line is still open.
  bool line_open = false;
};

inline Console console;

// Writes one console line. A failed write ends the run with `failure_status`.
void console_line(std::string_view text, int failure_status);
// Writes an empty line.
void console_empty_line();
// Writes a prompt, leaving the cursor on its line, and flushes it.
void console_prompt(std::string_view prompt);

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

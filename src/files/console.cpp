#include "files/console.h"

#include "text/runend.h"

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

void wipe_passing_line() {
  if (console.passing != nullptr) console.passing->wipe();
}

[[noreturn]] void input_ended(std::string_view what) {
  RunEnd end;
  end.exit_status = EXIT_INPUT_FAILED;
  constexpr std::string_view report = "teklind: end of console input: no reply to ";
  end.error_report.reserve(report.size() + what.size());
  end.error_report.append(report).append(what);
  if (console.line_open) end.console_notice.push_back('\n');  // end the prompt's line
  console.line_open = false;
  throw end;
}

}  // namespace

void console_line(std::string_view text, int failure_status) {
  wipe_passing_line();
  console.line_open = false;
  console.out->write(text.data(), static_cast<std::streamsize>(text.size()));
  console.out->put('\n');
  flush_or_fail(failure_status);
}

void console_empty_line() { console_line({}, EXIT_OUTPUT_FAILED); }

void console_warning(std::string_view text) {
  if (console.err == nullptr) return;
  wipe_passing_line();
  *console.err << "teklind: warning: " << text << '\n' << std::flush;
}

void console_prompt(std::string_view prompt, Completion completion) {
  wipe_passing_line();
  if (console.editor != nullptr) {
    // What the console wrote before must be on the terminal before the
    // editor writes there through its own channel.
    flush_or_fail(EXIT_OUTPUT_FAILED);
    console.pending_prompt.assign(prompt);
    console.completion = completion;
    console.line_open = true;
    return;
  }
  console.out->write(prompt.data(), static_cast<std::streamsize>(prompt.size()));
  flush_or_fail(EXIT_OUTPUT_FAILED);
  console.line_open = true;
}

std::string_view console_reply(std::size_t keep, std::string_view what) {
  if (console.editor != nullptr) {
    if (!console.editor->read_line(console.pending_prompt, console.completion,
                                   console.edited_reply)) {
      input_ended(what);
    }
    // The editor has ended the line; the reply is cut as a read line is,
    // and a carriage return left at its end is taken as part of its end.
    console.line_open = false;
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
  console.line_open = false;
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

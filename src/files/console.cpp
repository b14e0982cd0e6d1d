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

}  // namespace

void console_line(std::string_view text, int failure_status) {
  console.line_open = false;
  console.out->write(text.data(), static_cast<std::streamsize>(text.size()));
  console.out->put('\n');
  flush_or_fail(failure_status);
}

void console_empty_line() { console_line({}, EXIT_OUTPUT_FAILED); }

void console_prompt(std::string_view prompt) {
  console.out->write(prompt.data(), static_cast<std::streamsize>(prompt.size()));
  flush_or_fail(EXIT_OUTPUT_FAILED);
  console.line_open = true;
}

std::string_view console_reply(std::size_t keep, std::string_view what) {
  std::string_view line;
  if (!console.in->next(line, keep)) {
    RunEnd end;
    end.exit_status = EXIT_INPUT_FAILED;
    constexpr std::string_view report = "teklind: end of console input: no reply to ";
    end.error_report.reserve(report.size() + what.size());
    end.error_report.append(report).append(what);
    if (console.line_open) end.console_notice.push_back('\n');  // end the prompt's line
    console.line_open = false;
    throw end;
  }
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

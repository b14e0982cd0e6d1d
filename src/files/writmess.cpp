#include "files/writmess.h"

#include <algorithm>
#include <limits>
#include <string>

#include "files/console.h"
#include "files/slots.h"
#include "text/runend.h"

namespace teklind {

void compose_message(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text += piece;
  message_buffer.assign(text);
}

namespace {

constexpr std::size_t MAX_INDENT = 20;
constexpr std::string_view ERROR_PREFIX = " Error: ";

void write_line(const MessageOptions& options, std::string_view text, int failure_status) {
  if (options.slot) {
    slot_write_line(*options.slot, text);
  } else {
    console_line(text, failure_status);
  }
}

}  // namespace

void WRITE_MESSAGE(const MessageOptions& options) {
  if (options.increment) {
    // "Already open" notices are counted without limit: a script answering
    // the same name forever must not carry the count past its largest value.
    const std::int64_t count = std::int64_t{message_count} + *options.increment;
    message_count = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        count, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  }
  if (options.blank_before) write_line(options, {}, EXIT_OUTPUT_FAILED);

  if (options.error) {
    std::string prefixed(ERROR_PREFIX);
    prefixed += message_buffer.trimmed();
    message_buffer.assign(prefixed);
  }

  const std::string_view text = message_buffer.view();
  std::size_t lead = 0;
  while (lead < MAX_INDENT && text[lead] == ' ') ++lead;

  // Positions are counted from 1 as in the message: `done` is the last
  // position already written.
  const std::size_t len = message_buffer.length();
  std::size_t done = 0;
  std::size_t indent = 0;
  std::string line;
  for (;;) {
    const std::size_t limit = done + MESSAGE_LINE_LIMIT - indent;
    line.assign(indent, ' ');
    if (limit >= len) {
      line += text.substr(done, len - done);
      write_line(options, line, EXIT_MESSAGE_FAILED);
      break;
    }
    // A blank at limit + 1 is not used: the word ending at the limit moves on
    // whenever a blank stands before it.
    std::size_t b = limit;
    while (b > done && text[b - 1] != ' ') --b;
    const std::size_t stop = b > done ? b : limit;  // no blank: cut the word
    line += text.substr(done, stop - done);
    write_line(options, line, EXIT_MESSAGE_FAILED);
    done = stop;
    indent = lead + 2;
  }

  if (options.blank_after) write_line(options, {}, EXIT_OUTPUT_FAILED);
}

void error_end() {
  WRITE_MESSAGE({.blank_before = true});
  plain_end();
}

void fault_end(std::string_view detail, std::string_view report) {
  if (!console.one_line_reports) {
    if (!detail.empty()) console_note(Note::data_fault, detail);
    error_end();
  }
  RunEnd end;
  end.exit_status = EXIT_MESSAGE_ENDED;
  end.error_report = "teklind: ";
  end.error_report += report.empty() ? detail : report;
  throw end;
}

}  // namespace teklind

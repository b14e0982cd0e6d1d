// The wrapped message writer: every message to the user is composed into
// message_buffer and printed by WRITE_MESSAGE in lines of at most 78
// characters, continuation lines indented two blanks deeper than the message.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "text/fixedtext.h"

namespace teklind {

inline constexpr std::size_t MESSAGE_LENGTH = 500;
inline constexpr std::size_t MESSAGE_LINE_LIMIT = 78;

inline FixedText<MESSAGE_LENGTH> message_buffer;
// Notices counted by the file prompts against their retry limits.
inline std::int32_t message_count = 0;

struct MessageOptions {
  std::optional<std::int32_t> increment{};  // added to message_count
  std::optional<int> slot{};                // an open output slot instead of the console
  bool error = false;                       // put " Error: " in front
  bool blank_before = false;                // an empty line before the message
  bool blank_after = false;                 // an empty line after it
};

// Composes a message: the pieces one after another from column 1, the rest
// of message_buffer blank.
void compose_message(std::initializer_list<std::string_view> pieces);

// Prints message_buffer. A message line that cannot be written ends the run
// with exit status 100; an empty line that cannot be written, with an output
// error report.
void WRITE_MESSAGE(const MessageOptions& options = {});

// The error end: prints the message composed in message_buffer after an
// empty line, then ends the run.
[[noreturn]] void error_end();

// Ends the run on a fault in what the user gave it. The dialogue prints the
// message composed in message_buffer, as error_end does, after `detail`
// (where the fault lies, what was read there and what was expected) as a
// note on standard error when it is not empty. A run from the command line
// prints neither: `report`, or `detail` where `report` is empty, is its one
// line on standard error, and its exit status is 1.
[[noreturn]] void fault_end(std::string_view detail, std::string_view report = {});

}  // namespace teklind

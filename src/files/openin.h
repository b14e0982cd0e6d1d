// The dialogue that names and opens an input file.
#pragma once

#include <cstdint>

namespace teklind {

// Set to 1 by the file dialogues when the user gives the escape reply; the
// driver reads and clears it.
inline std::int32_t escape_flag = 0;

}  // namespace teklind

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/fixedtext.h"

namespace teklind {

inline constexpr std::size_t FILE_NAME_LENGTH = 120;
using FileName = FixedText<FILE_NAME_LENGTH>;

// A failed open while more than this many notices have been shown since the
// dialogue began makes the dialogue give up.
inline constexpr std::int32_t OPEN_RETRY_LIMIT = 5;

// Asks for an input file at `prompt` until one opens. Returns 0 with the file
// open on `slot` and its name in `name`; 0 with escape_flag set when the user
// escaped (no file opened); 1 when it gave up after too many failed opens.
// `kind` is "formatted" (text, the default) or "unformatted" (binary).
[[nodiscard]] std::int32_t OPEN_INPUT_FILE(std::string_view prompt, FileName& name,
                                           std::int32_t& slot,
                                           std::optional<std::string_view> kind = std::nullopt);

// The part of the dialogue both file prompts share: prompts until the reply
// gives a name (received in `received`, then cut into `name`) that no slot
// of this run holds open yet. A name that the cut at 120 characters changed
// names some other file: it is never opened, but told as a failed open.
enum class NameReply { name, escape, cut };
[[nodiscard]] NameReply ask_for_file_name(std::string_view prompt, FileName& name,
                                          std::span<char> received);

// The reply as read, for the test whether its name was cut: longer than a
// file name, up to what a reply line keeps.
[[nodiscard]] std::string_view read_reply(std::string_view what);

// A prompt as messages name it: its words without the blanks around them,
// in double quotes ("Enter name of dates file:").
[[nodiscard]] std::string prompt_named(std::string_view prompt);
// True when `reply`, as read, holds a longer name than `name`, the one taken
// from its first 120 characters. Tells it on standard error when it does.
[[nodiscard]] bool name_was_cut(std::string_view reply, std::string_view name);

// Tells on standard error why the file `name` could not be opened, in the
// system's words (last_open_failure()).
void tell_open_failure(std::string_view name);

// What a look at the start of a file says about its form: binary when its
// first block holds a NUL byte, text otherwise; unknown when the name leads
// to no regular file that can be read.
enum class BinaryAnswer { yes, no, unknown };
[[nodiscard]] BinaryAnswer inquire_binary_file(std::string_view name);

// Composes the notice for an input file that would not open: the file is of
// the other form than the one asked for, or simply cannot be opened.
void compose_open_failure(std::string_view name, bool binary_wanted, BinaryAnswer answer);

}  // namespace teklind

// The dialogue that names and opens an input file.
#pragma once

#include <cstdint>

namespace teklind {

// Set to 1 by the file dialogues when the user gives the escape reply; the
// driver reads and clears it.
inline std::int32_t escape_flag = 0;

}  // namespace teklind

#include <optional>
#include <string_view>

#include "text/fixedtext.h"

namespace teklind {

inline constexpr std::size_t FILE_NAME_LENGTH = 120;
using FileName = FixedText<FILE_NAME_LENGTH>;

// Asks for an input file at `prompt` until one opens. Returns 0 with the file
// open on `slot` and its name in `name`; 0 with escape_flag set when the user
// escaped (no file opened); 1 when it gave up after too many failed opens.
// `kind` is "formatted" (text, the default) or "unformatted" (binary).
[[nodiscard]] std::int32_t OPEN_INPUT_FILE(std::string_view prompt, FileName& name,
                                           std::int32_t& slot,
                                           std::optional<std::string_view> kind = std::nullopt);

}  // namespace teklind

// The dialogue that names and opens the output file.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/openin.h"

namespace teklind {

// Asks for an output file at `prompt` until one can be created or replaced.
// Outcomes as for OPEN_INPUT_FILE.
[[nodiscard]] std::int32_t OPEN_OUTPUT_FILE(std::string_view prompt, FileName& name,
                                            std::int32_t& slot);

}  // namespace teklind

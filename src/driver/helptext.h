// The text of --help: both ways to run, told in the terms of the system the
// program runs on (its shell, its tools) and of what this build can do.
#pragma once

#include <string>

#include "files/platform.h"

namespace teklind {

// `line_editing`: replies typed at a terminal can be edited and completed.
[[nodiscard]] std::string help_text(platform::Family family, bool line_editing);

}  // namespace teklind

// The text of --help: both ways to run, told in the terms of the system the
// program runs on (its shell, its tools) and of what this build can do.
#pragma once

#include <string>

#include "files/platform.h"

namespace teklind {

// `line_editing`: replies typed at a terminal can be edited and completed.
// `manual_installed`: `man teklind` finds the page (see manual_page_installed);
// otherwise the help points to the README. On Windows it points to the
// manual the zip holds, teklind.html.
[[nodiscard]] std::string help_text(platform::Family family, bool line_editing,
                                    bool manual_installed);

// Whether the manual page is where this build installs it: a program run
// from its build tree, or copied elsewhere, has no page to point to.
[[nodiscard]] bool manual_page_installed();

}  // namespace teklind

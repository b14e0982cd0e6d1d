// The command line. A run takes no arguments: everything it needs comes from
// the console and the settings files. --help and --version answer and end
// before any prompt; anything else is refused before any prompt too, so
// that a script that passes a file name learns at once that it was not read.
#pragma once

#include <optional>
#include <ostream>
#include <span>

namespace teklind {

// Handles the arguments after the program's name. Returns the exit status
// when the program is to end without a run, nothing when the run goes on.
[[nodiscard]] std::optional<int> handle_arguments(std::span<const char* const> args,
                                                  std::ostream& out, std::ostream& err);

}  // namespace teklind

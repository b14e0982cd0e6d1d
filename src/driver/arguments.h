// The command line. Without arguments a run asks its four questions at the
// console; with them it takes its answers from the command line and asks
// nothing (driver/options.h tells how they are read). --help and --version
// answer and end before anything is read, and a usage error is refused
// before anything is read too, on one line of standard error.
#pragma once

#include <optional>
#include <ostream>
#include <span>

#include "driver/options.h"

namespace teklind {

// Handles the arguments after the program's name. Returns the exit status
// when the program is to end without a run; nothing when a run goes on,
// with `scripted` holding the answers when the command line gave them.
[[nodiscard]] std::optional<int> handle_arguments(std::span<const char* const> args,
                                                  std::ostream& out, std::ostream& err,
                                                  std::optional<ScriptedAnswers>& scripted);

}  // namespace teklind

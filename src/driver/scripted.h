// A run from the command line alone: the answers given as arguments, no
// questions and no banner. It reads the dates file, scans the site sample
// file and writes the volume file through the same stages as the dialogue's
// run, so the volume file is the same byte for byte. What the dialogue would
// show as a message that ends the run goes to standard error instead, as one
// line, and the exit status tells the failure from the success.
#pragma once

#include "driver/options.h"

namespace teklind {

// The run ended on a message about the input: a bad line, a file that
// cannot be opened, a limit reached, settings.fig without a date order.
inline constexpr int EXIT_MESSAGE_ENDED = 1;

// The run on the installed console's error stream (tests install their
// own). Returns the exit status.
[[nodiscard]] int run_scripted(const ScriptedAnswers& answers);

// The same on the process's standard streams.
[[nodiscard]] int program_scripted(const ScriptedAnswers& answers);

}  // namespace teklind

// A run from the command line alone: the answers given as arguments, no
// questions and no banner. It reads the dates file, scans the site sample
// file and writes the volume file through the same stages as the dialogue's
// run, so the volume file is the same byte for byte. What the dialogue would
// show as a message that ends the run goes to standard error instead, as one
// line, and the exit status tells the failure from the success.
#pragma once

#include <string>
#include <string_view>

#include "driver/options.h"
#include "text/runend.h"

namespace teklind {

// Gathers the answers from the command line and runs the job. What the
// dialogue would show as a message that ends the run is left in
// message_buffer, for one_line_report.
void run_from_options(const ScriptedAnswers& options);

// A message as one line of standard error: without the blanks it is
// indented by and the prefix of the sample line reader's messages, which the
// report's own prefix replaces, and with no control character to break the
// line.
[[nodiscard]] std::string one_line_report(std::string_view message);

}  // namespace teklind

// The run from the banner to the volume file: the console dialogue, then the
// dates file, the site sample scan and the volume file, then the report.
#pragma once

namespace teklind {

// The whole program on the process's console: answers or refuses any
// command-line argument, sets up standard input and output, runs, closes
// every file. Returns the exit status.
int program_main(int argc, char** argv);

// The whole run on whatever console is installed (tests install their own).
// Returns the exit status.
int run_teklind();

}  // namespace teklind

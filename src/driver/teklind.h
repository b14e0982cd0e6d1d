// The run from the banner to the volume file: the console dialogue, then the
// dates file, the site sample scan and the volume file, then the report.
#pragma once

#include "driver/tables.h"

namespace teklind {

// The start of a run, the same whether the answers come from the dialogue
// or from the command line. Each ends the run with its message on failure.
void reserve_tables(RequestTable& requests, SampleTable& samples);
void read_settings();  // settings.fig must give the date order
void compose_memory_message();

// The whole program on the process's console: answers or refuses any
// command-line argument, sets up standard input and output, runs, closes
// every file. Returns the exit status.
int program_main(int argc, char** argv);

// The whole run on whatever console is installed (tests install their own).
// Returns the exit status.
int run_teklind();

}  // namespace teklind

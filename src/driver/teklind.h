// The program's entry: the command line read, then one run, in the dialogue
// at the console or from the options given, and its end turned into the
// exit status and its messages.
#pragma once

#include "driver/options.h"

namespace teklind {

// The whole program on the process's console: answers or refuses any
// command-line argument, sets up standard input and output, runs, closes
// every file. Returns the exit status. Whatever ends a run, memory running
// out included, ends here with its message; nothing is left to abort.
int program_main(int argc, char** argv);

// The dialogue's run on whatever console is installed (tests install their
// own). Returns the exit status.
int run_teklind();

// The run from the command line's answers on the installed console's error
// stream. Returns the exit status.
int run_scripted(const ScriptedAnswers& options);

}  // namespace teklind

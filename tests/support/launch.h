// Test support, inside: starting the built program once with its standard
// streams on given files, one implementation per system
// (run_program_posix.cpp, run_program_windows.cpp).
#pragma once

#include <filesystem>

#include "support/run_program.h"

namespace teklind::testing {

struct LaunchPaths {
  std::filesystem::path work;    // the current directory of the run
  std::filesystem::path input;   // standard input, unless setup.no_input
  std::filesystem::path output;  // standard output, when captured
  std::filesystem::path errors;  // standard error
};

// Runs the program to its end and gives its exit status (128 + the signal
// number when a signal ended it).
int launch(const ProgramSetup& setup, const LaunchPaths& paths);

}  // namespace teklind::testing

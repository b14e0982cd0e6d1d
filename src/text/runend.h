// How a run ends from deep inside a routine: the routine throws RunEnd and
// only the program's entry catches it (run_caught in driver/teklind.cpp,
// with std::bad_alloc), closes every file and returns the exit status. This
// keeps every routine that "does not return" testable.
#pragma once

#include <string>
#include <string_view>

namespace teklind {

// Exit statuses of the program.
inline constexpr int EXIT_NORMAL = 0;         // every end the program foresees, errors included
inline constexpr int EXIT_INPUT_FAILED = 2;   // a reply or an input file could not be read
inline constexpr int EXIT_OUTPUT_FAILED = 3;  // the console or the volume file could not be written
// A command-line argument the program does not know. 64 is the usage error
// of the BSD exit statuses (sysexits.h); 2, the usual usage status of shell
// tools, already means unreadable input here.
inline constexpr int EXIT_USAGE = 64;
inline constexpr int EXIT_MESSAGE_FAILED = 100;  // a line of a message could not be written
// A run from the command line ended on a message about its input: a bad
// line, a file that cannot be opened, a limit reached, settings.fig without
// a date order, a site sample file without a sample.
inline constexpr int EXIT_MESSAGE_ENDED = 1;

struct RunEnd {
  int exit_status = EXIT_NORMAL;
  // Lines written straight to the console (not through the message writer)
  // before the run ends; each ends with a line feed.
  std::string console_notice;
  // One-line report for standard error, for ends the user's data did not cause.
  std::string error_report;
};

// Reports a routine called against its contract and ends the run. Input data
// never reaches this: it guards the program's own calls.
[[noreturn]] void REPORT_CALL_ERROR(std::string_view routine);

// The plain end: ends the run without a further word.
[[noreturn]] void plain_end();

}  // namespace teklind

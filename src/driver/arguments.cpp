/*
 * Turns the command line into one of five actions. A dialogue or a scripted run returns no status
 * and goes on, with `scripted` filled for the latter. Help and version are written to `out`
 * through answer, and a usage problem is written to `err` as one line; each of these three ends
 * the program with the status returned.
 */
#include "driver/arguments.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "driver/buildinfo.h"
#include "driver/helptext.h"
#include "files/lineedit.h"
#include "files/platform.h"
#include "scan/kernel.h"
#include "text/runend.h"

namespace teklind {

namespace {

int answer(std::ostream& out, std::ostream& err, std::string_view text) {
  // errno is cleared first, so a nonzero value after the flush comes from this write and not from
  // an earlier call.
  errno = 0;
  out << text << std::flush;
  if (out) return EXIT_NORMAL;
  // The system's reason, where the failed write left one (a full disk, a
  // closed pipe).
  const int reason = errno;
  err << "teklind: cannot write to the console";
  if (reason != 0) err << ": " << std::strerror(reason);
  err << '\n' << std::flush;
  return EXIT_OUTPUT_FAILED;
}

}  // namespace

std::optional<int> handle_arguments(std::span<const char* const> args, std::ostream& out,
                                    std::ostream& err, std::optional<ScriptedAnswers>& scripted) {
  const CommandLine line = read_command_line(args, platform::family() == platform::Family::windows);
  switch (line.action) {
    case CommandLine::Action::dialogue:
      return std::nullopt;
    case CommandLine::Action::run:
      scripted = line.answers;
      return std::nullopt;
    case CommandLine::Action::help:
      return answer(out, err, help_text(platform::family(), line_editing_built_in()));
    case CommandLine::Action::version:
      return answer(out, err,
                    version_text() + "kernel: " + scan::kernel_name(scan::chosen_kernel()) + "\n");
    case CommandLine::Action::usage:
      break;
  }
  err << "teklind: " << line.problem << " (see 'teklind --help')\n" << std::flush;
  return EXIT_USAGE;
}

}  // namespace teklind

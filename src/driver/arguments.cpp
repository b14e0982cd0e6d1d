#include "driver/arguments.h"

#include <string>
#include <string_view>

#include "driver/buildinfo.h"
#include "scan/kernel.h"
#include "text/runend.h"

namespace teklind {

namespace {

constexpr std::string_view USAGE =
    R"(Usage: teklind
       teklind < answers
       teklind --help | --version

teklind calculates the volume of flow that passed each of a number of sites
between two date/times, from a site sample file of flow-rate samples, and
writes one line per request of a dates file to a volume file.

It reads two settings files from the current directory: settings.fig
(required; "date = dd/mm/yyyy" or "date = mm/dd/yyyy") and files.fig
(optional; "site_sample = NAME" offers NAME at the first question).
Then it asks four questions, one reply per line:
  1. the site sample file;
  2. the time unit of its flow rates: s, m, h or d;
  3. the dates file: a site and two date/times per line;
  4. the volume file to write (an existing one is replaced).
A reply "e" steps back one question; at the first it ends the run.

At a terminal the replies can be edited: Tab completes file names, and the
Up and Down keys recall the replies given earlier in this run. A long scan
of the site sample file shows its progress on standard error.

To script a run, pipe the four replies to it, one per line:
  printf '%s\n' flows.txt s dates.txt volumes.txt | teklind

Exit status:
  0    every end the program foresees: the volume file written (the last
       line is " - file NAME written ok."), or a message that ended the run
  2    a reply or an input file could not be read
  3    the console or the volume file could not be written
  64   an unknown command-line argument
  100  a line of a message could not be written

Options:
  --help     show this text and exit
  --version  show the version and exit

The whole dialogue, the file formats and every message: man teklind
)";

// An argument shown in a one-line report: control characters would break
// the line or move the cursor, so they are shown as '?'.
std::string shown(std::string_view arg) {
  std::string text(arg);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return text;
}

int answer(std::ostream& out, std::ostream& err, std::string_view text) {
  out << text << std::flush;
  if (out) return EXIT_NORMAL;
  err << "teklind: cannot write to the console\n" << std::flush;
  return EXIT_OUTPUT_FAILED;
}

}  // namespace

std::optional<int> handle_arguments(std::span<const char* const> args, std::ostream& out,
                                    std::ostream& err) {
  if (args.empty()) return std::nullopt;
  const std::string_view first = args[0] != nullptr ? args[0] : "";
  if (args.size() == 1 && first == "--help") return answer(out, err, USAGE);
  if (args.size() == 1 && first == "--version") {
    return answer(out, err,
                  version_text() + "kernel: " + scan::kernel_name(scan::chosen_kernel()) + "\n");
  }
  // A lone known option has been answered above; with company it is as
  // unexpected as any other word.
  const bool known = first == "--help" || first == "--version";
  const std::string_view refused = known && args[1] != nullptr ? args[1] : first;
  err << "teklind: " << (known ? "unexpected argument '" : "unknown argument '") << shown(refused)
      << "' (teklind takes no arguments; see 'teklind --help')\n"
      << std::flush;
  return EXIT_USAGE;
}

}  // namespace teklind

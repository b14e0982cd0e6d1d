/*
 * Builds the text of the help request: the command forms, the options, the four dialogue
 * questions, exit statuses and a pointer to the full manual, worded for the platform family and
 * the line editing the caller reports. manual_page_installed only probes for the manual page; its
 * answer reaches help_text as `manual_installed`, and help_text itself opens no file. The pieces
 * are appended in one fixed order, so each platform-dependent piece lands right after the shared
 * paragraph that leads into it.
 */
#include "driver/helptext.h"

namespace teklind {

// The page counts as installed when it can be opened for reading at TEKLIND_MANUAL_PAGE; a
// negative descriptor from the open means it cannot, whatever the reason.
bool manual_page_installed() {
  const int fd = platform::open_file(TEKLIND_MANUAL_PAGE, platform::OpenMode::read);
  if (fd < 0) return false;
  // Only whether the open succeeded matters, so the close's result is kept but never looked at,
  // and the answer stays true either way.
  [[maybe_unused]] const bool closed = platform::close_file(fd);
  return true;
}

// Every choice here comes from the three arguments; nothing is read from the environment, so the
// same arguments always give the same text.
std::string help_text(platform::Family family, bool line_editing, bool manual_installed) {
  const bool windows = family == platform::Family::windows;
  std::string text;
  text += "Usage: teklind -u UNIT -d DATES -o VOLUMES [OPTION]... [SITE_SAMPLES]\n";
  text += "       teklind\n";
  // The "/?" spelling of the help request is listed only when the family is windows.
  text += windows ? "       teklind -h | --help | /? | -V | --version\n"
                  : "       teklind -h | --help | -V | --version\n";
  text += R"(
teklind calculates the volume of flow that passed each of a number of sites
between two date/times, from a site sample file of flow-rate samples, and
writes one line per request of a dates file to a volume file.

Given its answers as arguments, a run asks nothing and writes nothing to the
console but what went wrong:
  SITE_SAMPLES             the site sample file; when left out, the one that
                           files.fig names ("site_sample = NAME")
  -u, --unit=UNIT          the time unit of its flow rates: s, m, h or d
  -d, --dates=DATES        the dates file: a site and two date/times per line
  -o, --output=VOLUMES     the volume file to write (an existing one is
                           replaced)
      --date-order=ORDER   dmy (day first) or mdy (month first), in place of
                           settings.fig
      --format=FORM        the volume file's form: fixed (the default) or csv
                           (a header row, ISO 8601 times, every digit)
      --flow-unit=UNIT     what the flows are: cfs, m3/s, l/s or ML/d; it
                           carries its time unit, so --unit may be left out
      --volume-unit=UNIT   the volumes in ft3, m3, acre-ft, ML or l, converted
                           from the flow unit's own (needs --flow-unit)
      --report=FILE.html   also write a page of hydrographs, one a request,
                           and the table of results, to check them by eye
      --allow-empty        write the volume file even when the site sample
                           file holds no sample line (otherwise the run
                           ends with status 1 and writes nothing)
  -q, --quiet              no progress line and no notes; warnings and
                           what ends the run are still shown
  -h, --help               show this text and exit
  -V, --version            show the version and exit
A site sample file may also be a download as agencies publish it: a USGS
RDB file, or a delimited file with a header row and ISO 8601 times. Its form
is told from its first lines; these say what the first lines cannot:
      --form=FORM          auto (the default), native, rdb or delimited
      --zone=ZONE          the zone every time is read and written in: UTC,
                           +hh:mm, -hh:mm or a code such as EST or MDT (by
                           default the standard time of the file's first
                           zone code, or its first offset)
      --flow-column=NAME   the flow column, by name or parameter code (00065)
      --time-column=NAME   the time column
      --site-column=NAME   the site column
      --site=ID            the site of every row of a file with no site column
Each has a settings.fig key of the same name ("zone = UTC",
"flow_column = 00065"); the option wins over its key.
"-" as SITE_SAMPLES or DATES (one of them only) reads standard input, and
as VOLUMES writes the volume lines to standard output. For example:
)";
  // This must follow the raw string above, which ends with "For example:". The two forms share
  // their first command; they differ only in the command that feeds the site sample file to
  // standard input ("type" on Windows, "zcat" of a compressed file elsewhere).
  text += windows ? R"(  teklind -u s -d dates.txt -o volumes.txt flows.txt
  type flows.txt | teklind -u h -d dates.txt -o - - > volumes.txt
)"
                  : R"(  teklind -u s -d dates.txt -o volumes.txt flows.txt
  zcat flows.txt.gz | teklind -u h -d dates.txt -o - - > volumes.txt
)";
  // The dialogue's four questions are listed in the order they are asked, with the "e" reply that
  // steps back one question.
  text += R"(
Without arguments it asks four questions, one reply per line:
  1. the site sample file (an empty reply takes the one files.fig names);
  2. the time unit of its flow rates: s, m, h or d;
  3. the dates file;
  4. the volume file to write.
A reply "e" steps back one question; at the first it ends the run.
)";
  // On Windows the replies are redirected from a file; elsewhere printf writes them, one per line,
  // into a pipe.
  text += windows ? R"(The replies can come from a file instead, one per line:
  teklind < answers.txt
)"
                  : R"(The replies can be piped instead, one per line:
  printf '%s\n' flows.txt s dates.txt volumes.txt | teklind
)";
  // Tab completion and the recall of earlier replies are described only when the caller says
  // replies can be edited at a terminal.
  if (line_editing) {
    text += R"(At a terminal the replies can be edited: Tab completes file names, and the
Up and Down keys recall the replies given earlier in this run.
)";
  }
  text += R"(
Both ways read settings.fig in the current directory ("date = dd/mm/yyyy"
or "date = mm/dd/yyyy"), which --date-order makes unneeded. Its keys
format, flow-unit and volume-unit ("format = csv") serve the dialogue too;
an option wins over its key. A long scan of
the site sample file shows its progress on standard error, where that is a
console.

Exit status:
  0    the volume file written; without arguments, also every other end
       the program foresees (a message that ended the run, an escape)
  1    with arguments: a message about the input ended the run, shown on
       standard error as "teklind: MESSAGE"
  2    a reply or an input file could not be read
  3    the console or the volume file could not be written
  64   a usage error on the command line, or a TEKLIND_KERNEL it cannot follow
  100  a line of a message could not be written
  128+N  the run was ended by signal N (130: Ctrl-C)

Environment:
  TEKLIND_KERNEL  portable, SSE2 or AVX2: the scan kernel to use in place of
                  the fastest this processor runs (--version names it)

)";
  // Windows always gets teklind.html, whatever manual_installed says. Elsewhere "man teklind" is
  // named only when the page was found; for example, a program run from its build tree, with
  // manual_installed false, points to README.md.
  const char* const manual = windows            ? "teklind.html"
                             : manual_installed ? "man teklind"
                                                : "README.md";
  text += "The whole dialogue, the file formats and every message: ";
  text += manual;
  // The text ends with a line feed after the manual's name, so the last line is complete.
  text += '\n';
  return text;
}

}  // namespace teklind

// The command line, read as GNU and POSIX tools read theirs: the four
// answers of a run given as options and an operand, so that a script names
// what it means instead of answering prompts in their order.
//
//   teklind --unit s --dates dates.txt --output volumes.txt flows.txt
//   teklind --flow-unit cfs --volume-unit acre-ft --format csv -d dates.txt -o v.csv flows.txt
//
// Options and the operand may come in any order until "--", after which
// every argument is an operand. A long option takes its value as
// "--dates=FILE" or "--dates FILE" and may be shortened to any beginning
// that names one option alone; a short one as "-dFILE" or "-d FILE", and
// options without a value may be grouped ("-h"). The reading is ours, not
// the C library's getopt_long: that keeps no global state and reads the
// same on every system, where getopt implementations differ in how they
// reorder arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/agency.h"
#include "driver/volfile.h"
#include "text/shown.h"
#include "timevol/volunits.h"

namespace teklind {

// Standing for standard input (as an input file) or standard output (as the
// volume file).
inline constexpr std::string_view STANDARD_STREAM_NAME = "-";

// The four answers and the date order, as the command line gave them.
struct ScriptedAnswers {
  std::string site_sample_file;  // empty: the default named in files.fig
  double factor = 0;             // flow time units in one day
  std::string dates_file;
  std::string volume_file;
  std::int32_t date_order = 0;  // 0: as settings.fig says
  // None: as settings.fig says.
  std::optional<VolumeForm> form;
  std::optional<FlowUnit> flow_unit;
  std::optional<VolumeUnit> volume_unit;
  std::string report_file;   // empty: no report
  DownloadAnswers download;  // how to read a download
  bool allow_empty = false;  // a site sample file without samples is expected
  bool quiet = false;        // no progress line and no notes; warnings still
};

struct CommandLine {
  enum class Action {
    dialogue,  // no arguments: the four questions at the console
    help,
    version,
    run,    // a run from the answers given
    usage,  // a usage error, described in `problem`
  };
  Action action = Action::dialogue;
  ScriptedAnswers answers;
  std::string problem;  // one line, without the program's name
};

// An option as the shell completions offer it.
inline constexpr std::string_view FILE_VALUES = "FILE";
struct OptionFacts {
  std::string_view long_name;
  char short_name;  // 0: none
  bool takes_value;
  // FILE_VALUES: a file name; otherwise the words it takes, separated by
  // blanks; empty: any text.
  std::string_view values;
  std::string_view summary;
};
// Every option of the command line, in the order of the table.
[[nodiscard]] std::vector<OptionFacts> option_facts();

// Reads the arguments after the program's name. The first --help or
// --version met ends the reading and is answered whatever follows it; the
// first fault met before either is the usage error. On Windows "/?" asks for
// the help too.
[[nodiscard]] CommandLine read_command_line(std::span<const char* const> args, bool windows);

// Answers the command line: --help, --version or a usage error are written
// to `out` or `err` before anything is read, and their exit status returned.
// Returns nothing when a run goes on, with `scripted` holding the answers
// when the command line gave them, and empty for the dialogue.
[[nodiscard]] std::optional<int> handle_command_line(std::span<const char* const> args,
                                                     std::ostream& out, std::ostream& err,
                                                     std::optional<ScriptedAnswers>& scripted);

// The factor of a time unit as the user writes it (s, m, h or d, lower
// case): how many of that unit a day holds. None for any other text.
[[nodiscard]] std::optional<std::int32_t> unit_factor(std::string_view unit);
// The letter and the word of a time unit given by its factor: "s" and
// "second" for 86400.
[[nodiscard]] std::string_view unit_letter(double factor);
[[nodiscard]] std::string_view unit_word(double factor);

}  // namespace teklind

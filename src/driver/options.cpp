/*
 * Turns the program's arguments into a CommandLine: Reader walks the words once, looks each option
 * up in the OPTIONS table and hands it to apply, and the first fault it records switches the
 * action to usage, which stops the walk. When the walk ends still on run, check_complete takes the
 * time factor from a flow unit and names any required option left out. handle_command_line then
 * either passes the answers on for a run, writes help or version text to the output stream, or
 * writes the usage line to the error stream with its exit status. The unit helpers map time-unit
 * letters to per-day factors and back.
 */
#include "driver/options.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/buildinfo.h"
#include "driver/helptext.h"
#include "files/lineedit.h"
#include "files/openin.h"
#include "files/platform.h"
#include "scan/kernel.h"
#include "text/casetran.h"
#include "text/dateorder.h"
#include "text/runend.h"

namespace teklind {

namespace {

// Each value picks one branch of Reader::apply.
enum class Option {
  unit,
  dates,
  output,
  date_order,
  form,
  zone,
  flow_column,
  time_column,
  site_column,
  site,
  format,
  flow_unit,
  volume_unit,
  report,
  allow_empty,
  quiet,
  help,
  version
};

struct KnownOption {
  std::string_view long_name;
  char short_name;  // 0: none
  bool takes_value;
  Option option;
  // For the shell completions made from this table: the values the option
  // takes (see OptionFacts) and a few words on what it does.
  std::string_view values = {};
  std::string_view summary = {};
};

// The one table of the options: the reading below and the shell
// completions (option_facts) are made from it.
constexpr KnownOption OPTIONS[] = {
    {"unit", 'u', true, Option::unit, "s m h d", "time unit of the flow rates"},
    {"dates", 'd', true, Option::dates, FILE_VALUES, "dates file"},
    {"output", 'o', true, Option::output, FILE_VALUES, "volume file to write"},
    {"date-order", 0, true, Option::date_order, "dmy mdy", "date order in place of settings.fig"},
    {"form", 0, true, Option::form, "auto native rdb delimited", "form of the site sample file"},
    {"zone", 0, true, Option::zone, {}, "zone every time is read and written in"},
    {"flow-column", 0, true, Option::flow_column, {}, "flow column of a download"},
    {"time-column", 0, true, Option::time_column, {}, "time column of a download"},
    {"site-column", 0, true, Option::site_column, {}, "site column of a download"},
    {"site", 0, true, Option::site, {}, "site of every row of a download"},
    {"format", 0, true, Option::format, "fixed csv", "form of the volume file"},
    {"flow-unit", 0, true, Option::flow_unit, "cfs m3/s l/s ML/d", "unit of the flows"},
    {"volume-unit", 0, true, Option::volume_unit, "ft3 m3 acre-ft ML l", "unit of the volumes"},
    {"report", 0, true, Option::report, FILE_VALUES, "page of hydrographs to write"},
    {"help", 'h', false, Option::help, {}, "show the help and exit"},
    {"version", 'V', false, Option::version, {}, "show the version and exit"},
    {"allow-empty", 0, false, Option::allow_empty, {}, "write even without a sample line"},
    {"quiet", 'q', false, Option::quiet, {}, "no progress line and no notes"},
};

// Wraps the argument, as shown_argument renders it, in single quotes for messages.
std::string quoted(std::string_view arg) { return "'" + shown_argument(arg) + "'"; }

// The reading of one command line: each method that meets a fault records
// it and returns false, and the first fault is the one reported.
class Reader {
 public:
  // The only effect of `windows` is that "/?" asks for the help.
  explicit Reader(bool windows) : windows_(windows) {}

  // A null argument becomes an empty word. The loop stops as soon as the action leaves run (help,
  // version or a fault), so words after it are never looked at, and check_complete runs only when
  // the walk ended still on run.
  CommandLine read(std::span<const char* const> args) {
    std::vector<std::string_view> words;
    for (const char* arg : args) words.emplace_back(arg != nullptr ? arg : "");
    bool options_ended = false;
    for (std::size_t i = 0; i < words.size() && !done(); ++i) {
      const std::string_view word = words[i];
      // Takes the following word as a value by advancing i, so the outer loop skips it; on the
      // last word it returns none.
      const auto next = [&]() -> std::optional<std::string_view> {
        if (i + 1 >= words.size()) return std::nullopt;
        return words[++i];
      };
      // A lone "-" is an operand naming a standard stream, not an option. After "--" every word is
      // an operand, "/?" and "-x" included.
      if (options_ended || word == STANDARD_STREAM_NAME || !word.starts_with('-')) {
        if (windows_ && !options_ended && word == "/?") {
          result_.action = CommandLine::Action::help;
        } else {
          operand(word);
        }
      } else if (word == "--") {
        options_ended = true;
      } else if (word.starts_with("--")) {
        long_option(word.substr(2), next);
      } else {
        short_options(word.substr(1), next);
      }
    }
    if (!done()) check_complete();
    return result_;
  }

 private:
  // Help, version and usage all end the reading; only run lets it go on.
  bool done() const { return result_.action != CommandLine::Action::run; }

  void fault(std::string problem) {
    result_.action = CommandLine::Action::usage;
    result_.problem = std::move(problem);
  }

  template <typename Next>
  void long_option(std::string_view body, Next next) {
    // With no '=', find returns npos and substr keeps the whole body as the name: "dates=x" gives
    // "dates", "dates" stays "dates".
    const std::size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    const KnownOption* known = find_long(name);
    // find_long has already recorded the fault.
    if (known == nullptr) return;
    const std::string shown_name = "--" + std::string(known->long_name);
    if (!known->takes_value) {
      if (equals != std::string_view::npos) {
        return fault("option " + shown_name + " takes no value");
      }
      return apply(*known, {}, shown_name);
    }
    std::optional<std::string_view> value;
    if (equals != std::string_view::npos) {
      value = body.substr(equals + 1);
    } else {
      // The next word is taken whatever it is: "--dates -o" makes "-o" the dates file name.
      value = next();
    }
    if (!value) return fault("option " + shown_name + " needs a value");
    apply(*known, *value, shown_name);
  }

  // An option named by its whole long name, or by a beginning that fits one
  // option alone.
  const KnownOption* find_long(std::string_view name) {
    // An exact name wins at once. Otherwise every option the text begins is gathered in table
    // order: "--fo" fits form and format and is ambiguous, while "--forma" fits format alone. An
    // empty name fits nothing.
    std::vector<const KnownOption*> fits;
    for (const KnownOption& known : OPTIONS) {
      if (known.long_name == name) return &known;
      if (!name.empty() && known.long_name.starts_with(name)) fits.push_back(&known);
    }
    if (fits.size() == 1) return fits[0];
    const std::string shown_name = quoted("--" + std::string(name));
    if (fits.empty()) {
      fault("unknown option " + shown_name);
    } else {
      std::string candidates;
      for (const KnownOption* known : fits) {
        candidates += (candidates.empty() ? "--" : ", --") + std::string(known->long_name);
      }
      fault("option " + shown_name + " is ambiguous: " + candidates);
    }
    return nullptr;
  }

  template <typename Next>
  void short_options(std::string_view letters, Next next) {
    // Each letter is looked up in the table case by case, so "-v" is unknown while "-V" is the
    // version. "-qh" applies quiet, then help, which ends the loop.
    for (std::size_t j = 0; j < letters.size() && !done(); ++j) {
      const KnownOption* known = nullptr;
      for (const KnownOption& candidate : OPTIONS) {
        if (candidate.short_name != 0 && candidate.short_name == letters[j]) known = &candidate;
      }
      const std::string shown_name = "-" + std::string(1, letters[j]);
      if (known == nullptr) return fault("unknown option " + quoted(shown_name));
      if (!known->takes_value) {
        apply(*known, {}, shown_name);
        continue;
      }
      // The rest of the word is the value, or else the next word.
      std::optional<std::string_view> value;
      // "-dFILE" gives "FILE". In "-qd x", q is applied and d takes the next word, but "-dq" makes
      // "q" the dates file name.
      if (j + 1 < letters.size()) {
        value = letters.substr(j + 1);
      } else {
        value = next();
      }
      if (!value) return fault("option " + shown_name + " needs a value");
      // A value uses up the rest of the word, so the word ends here.
      return apply(*known, *value, shown_name);
    }
  }

  // Help and version only set the action; allow-empty and quiet may be repeated without a fault.
  // The download options detect a repeat through their answer being non-empty, not through a flag.
  void apply(const KnownOption& known, std::string_view value, const std::string& shown_name) {
    switch (known.option) {
      case Option::help:
        result_.action = CommandLine::Action::help;
        return;
      case Option::version:
        result_.action = CommandLine::Action::version;
        return;
      case Option::allow_empty:
        result_.answers.allow_empty = true;
        return;
      case Option::quiet:
        result_.answers.quiet = true;
        return;
      case Option::unit:
        // The flag is set before the value is checked; a bad value faults anyway and ends the
        // reading.
        if (!first_time(unit_given_, shown_name)) return;
        return unit(value);
      case Option::date_order:
        if (!first_time(order_given_, shown_name)) return;
        return order(value);
      case Option::dates:
        if (!first_time(dates_given_, shown_name)) return;
        return file_name(result_.answers.dates_file, value, shown_name);
      case Option::output:
        if (!first_time(output_given_, shown_name)) return;
        return file_name(result_.answers.volume_file, value, shown_name);
      case Option::format:
        if (!first_time(format_given_, shown_name)) return;
        // The name list is used only in the message; the parse itself is volume_form_named's.
        return named(result_.answers.form, volume_form_named(value), value, "volume file format",
                     "fixed and csv");
      case Option::flow_unit:
        if (!first_time(flow_unit_given_, shown_name)) return;
        return named(result_.answers.flow_unit, flow_unit_named(value), value, "flow unit",
                     "cfs, m3/s, l/s and ML/d");
      case Option::report:
        if (!first_time(report_given_, shown_name)) return;
        return file_name(result_.answers.report_file, value, shown_name);
      case Option::volume_unit:
        if (!first_time(volume_unit_given_, shown_name)) return;
        return named(result_.answers.volume_unit, volume_unit_named(value), value, "volume unit",
                     "ft3, m3, acre-ft, ML and l");
      case Option::form:
        // The check runs before download_answer is called; an empty string from it means the value
        // is acceptable. The column options pass none, so any non-empty text is taken.
        return download_answer(result_.answers.download.form, value, shown_name,
                               form_problem(value));
      case Option::zone:
        return download_answer(result_.answers.download.zone, value, shown_name,
                               zone_problem(value));
      case Option::flow_column:
        return download_answer(result_.answers.download.flow_column, value, shown_name, {});
      case Option::time_column:
        return download_answer(result_.answers.download.time_column, value, shown_name, {});
      case Option::site_column:
        return download_answer(result_.answers.download.site_column, value, shown_name, {});
      case Option::site:
        return download_answer(result_.answers.download.site, value, shown_name,
                               site_problem(value));
    }
  }

  // An answer is given once: a second one, even the same, is a mistake in
  // the script, and taking either would hide it.
  bool first_time(bool& given, const std::string& shown_name) {
    // first_time sets the flag on the first call, so every later call for the same option faults.
    if (given) {
      fault("option " + shown_name + " given more than once");
      return false;
    }
    given = true;
    return true;
  }

  void unit(std::string_view value) {
    // The value is lowered first, so "S" and "s" both give 86400.
    if (const std::optional<std::int32_t> factor = unit_factor(lowered(value))) {
      result_.answers.factor = *factor;
    } else {
      fault("time unit " + quoted(value) + " is none of s, m, h and d");
    }
  }

  template <typename T>
  void named(std::optional<T>& answer, std::optional<T> choice, std::string_view value,
             std::string_view what, std::string_view names) {
    if (!choice) {
      return fault(std::string(what) + " " + quoted(value) + " is none of " + std::string(names));
    }
    answer = choice;
  }

  void order(std::string_view value) {
    // Compared lowered, so "DMY" is accepted too.
    const std::string o = lowered(value);
    if (o == "dmy") {
      result_.answers.date_order = DAY_FIRST;
    } else if (o == "mdy") {
      result_.answers.date_order = MONTH_FIRST;
    } else {
      fault("date order " + quoted(value) + " is neither dmy nor mdy");
    }
  }

  // How to read a download: each given once, and never empty.
  void download_answer(std::string& answer, std::string_view value, const std::string& shown_name,
                       const std::string& problem) {
    // An empty value is refused below and never stored, so a non-empty answer means the option was
    // already given. A repeat is reported before an empty value or a problem.
    if (!answer.empty()) return fault("option " + shown_name + " given more than once");
    if (value.empty()) return fault("option " + shown_name + " needs a value");
    if (!problem.empty()) return fault(shown_name + " " + quoted(value) + " " + problem);
    answer = value;
  }

  void file_name(std::string& name, std::string_view value, const std::string& shown_name) {
    if (value.empty()) return fault("option " + shown_name + " needs a file name");
    // Names are held, and shown in messages, in 120 characters: a longer
    // one cut there would open another file than the one meant.
    if (value.size() > FILE_NAME_LENGTH) {
      return fault("file name longer than " + std::to_string(FILE_NAME_LENGTH) +
                   " characters: " + quoted(value));
    }
    name = value;
  }

  void operand(std::string_view word) {
    // The message names the first operand beside the second.
    if (site_given_) {
      return fault("more than one site sample file: " + quoted(result_.answers.site_sample_file) +
                   " and " + quoted(word));
    }
    site_given_ = true;
    // Faulting here keeps file_name, called with no option name, from forming a message with none.
    if (word.empty()) return fault("the site sample file's name is empty");
    file_name(result_.answers.site_sample_file, word, {});
  }

  void check_complete() {
    ScriptedAnswers& a = result_.answers;
    // A flow unit carries its time unit, so that --unit may be left out;
    // given, it must be the same, or every volume would be scaled by the
    // ratio of the two.
    if (a.flow_unit) {
      // With a flow unit whose flow_time_factor is 86400, "--unit h" gives 24, which is not 86400,
      // so the run is refused, not scaled.
      const std::int32_t flow_factor = flow_time_factor(*a.flow_unit);
      if (!unit_given_) {
        a.factor = flow_factor;
      } else if (a.factor != flow_factor) {
        return fault("time unit " + std::string(unit_letter(a.factor)) +
                     " does not agree with flow unit " + std::string(flow_unit_name(*a.flow_unit)) +
                     ", which is per " + (flow_factor == 86400 ? "second" : "day"));
      }
    } else if (a.volume_unit) {
      // A volume unit is refused without a flow unit even when --unit is given.
      return fault("--volume-unit needs --flow-unit, the unit it converts from");
    }
    std::vector<std::string_view> missing;
    // A flow unit supplies the time factor, so --unit is required only without one.
    if (!unit_given_ && !a.flow_unit) missing.emplace_back("--unit");
    if (!dates_given_) missing.emplace_back("--dates");
    if (!output_given_) missing.emplace_back("--output");
    if (!missing.empty()) {
      std::string list(missing[0]);
      for (std::size_t k = 1; k < missing.size(); ++k) {
        // With three missing: k=1, 2 is not 3, so ", "; k=2, 3 equals 3, so " and ", giving
        // "missing --unit, --dates and --output".
        list += k + 1 == missing.size() ? " and " : ", ";
        list += missing[k];
      }
      return fault("missing " + list);
    }
    // One standard stream cannot feed two inputs, nor take two outputs.
    if (a.site_sample_file == STANDARD_STREAM_NAME && a.dates_file == STANDARD_STREAM_NAME) {
      fault("standard input ('-') can be the site sample file or the dates file, not both");
    }
    if (a.volume_file == STANDARD_STREAM_NAME && a.report_file == STANDARD_STREAM_NAME) {
      fault("standard output ('-') can be the volume file or the report, not both");
    }
  }

  bool windows_;
  // Starts on run so that done() is false until something changes the action.
  CommandLine result_{.action = CommandLine::Action::run};
  bool site_given_ = false;
  // The flags record what was given, apart from values that check_complete may derive, such as the
  // factor from a flow unit.
  bool unit_given_ = false;
  bool order_given_ = false;
  bool dates_given_ = false;
  bool output_given_ = false;
  bool format_given_ = false;
  bool flow_unit_given_ = false;
  bool volume_unit_given_ = false;
  bool report_given_ = false;
};

}  // namespace

// Exact and case-sensitive here; unit() lowers the text before calling.
std::optional<std::int32_t> unit_factor(std::string_view unit) {
  if (unit == "s") return 86400;
  if (unit == "m") return 1440;
  if (unit == "h") return 24;
  if (unit == "d") return 1;
  return std::nullopt;
}

// Copies the table's fields in table order for the shell completions.
std::vector<OptionFacts> option_facts() {
  std::vector<OptionFacts> facts;
  for (const KnownOption& known : OPTIONS) {
    facts.push_back(
        {known.long_name, known.short_name, known.takes_value, known.values, known.summary});
  }
  return facts;
}

// Any factor other than the three known ones, 0 included, is shown as "d".
std::string_view unit_letter(double factor) {
  if (factor == 86400) return "s";
  if (factor == 1440) return "m";
  if (factor == 24) return "h";
  return "d";
}

std::string_view unit_word(double factor) {
  if (factor == 86400) return "second";
  if (factor == 1440) return "minute";
  if (factor == 24) return "hour";
  return "day";
}

// No arguments keep the default action, the dialogue.
CommandLine read_command_line(std::span<const char* const> args, bool windows) {
  if (args.empty()) return {};
  return Reader(windows).read(args);
}

namespace {

int answer(std::ostream& out, std::ostream& err, std::string_view text) {
  // Cleared so that only a reason this write leaves is reported, never one left from an earlier
  // call.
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

std::optional<int> handle_command_line(std::span<const char* const> args, std::ostream& out,
                                       std::ostream& err,
                                       std::optional<ScriptedAnswers>& scripted) {
  // Whether "/?" means help depends on the platform family found at run time.
  const CommandLine line = read_command_line(args, platform::family() == platform::Family::windows);
  switch (line.action) {
    case CommandLine::Action::dialogue:
      return std::nullopt;
    case CommandLine::Action::run:
      // Only a run fills `scripted`; the dialogue branch leaves it as it was.
      scripted = line.answers;
      return std::nullopt;
    case CommandLine::Action::help:
      return answer(
          out, err,
          help_text(platform::family(), line_editing_built_in(), manual_page_installed()));
    case CommandLine::Action::version:
      return answer(out, err,
                    version_text() + "kernel: " + scan::kernel_name(scan::chosen_kernel()) + "\n");
    case CommandLine::Action::usage:
      break;
  }
  // Reached only for a usage error; the problem line carries no program name, so it is added here.
  err << "teklind: " << line.problem << " (see 'teklind --help')\n" << std::flush;
  return EXIT_USAGE;
}

}  // namespace teklind

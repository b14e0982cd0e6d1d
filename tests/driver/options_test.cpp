/*
 * Tests command-line parsing for scripted runs. handle_command_line returns an exit status for
 * help, version and usage errors, or fills ScriptedAnswers for a run; with no words it does
 * neither, and the dialogue follows. Options have long names that may be shortened to any unique
 * prefix, short names that may be clustered, and values that are attached, given after '=', or
 * taken from the next word. "--" ends option parsing. Words are read left to right, so the first
 * help request or the first error decides the outcome. read_command_line is also tested directly
 * with Windows and POSIX rules, alongside help_text and version_text for each platform and build.
 */
#include "driver/options.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/buildinfo.h"
#include "driver/helptext.h"
#include "scan/kernel.h"
#include "text/dateorder.h"
#include "text/runend.h"

namespace teklind {
namespace {

// scripted is set only when the words describe a complete run; status is set only when the program
// should exit.
struct Answer {
  std::optional<int> status;
  std::optional<ScriptedAnswers> scripted;
  std::string out;
  std::string err;
};

Answer handle(std::vector<const char*> args) {
  std::ostringstream out;
  std::ostringstream err;
  Answer answer;
  answer.status = handle_command_line(args, out, err, answer.scripted);
  answer.out = out.str();
  answer.err = err.str();
  return answer;
}

// No words means neither an exit status nor scripted answers, which is how the caller knows to
// start the dialogue.
TEST(Options, NoneLeadsToTheDialogue) {
  const Answer answer = handle({});
  EXPECT_FALSE(answer.status.has_value());
  EXPECT_FALSE(answer.scripted.has_value());
  EXPECT_EQ(answer.out + answer.err, "");
}

TEST(Options, VersionTellsTheProjectVersionAndTheLineEditor) {
  const Answer answer = handle({"--version"});
  EXPECT_EQ(answer.status, EXIT_NORMAL);
  EXPECT_EQ(answer.out.rfind("teklind " TEKLIND_TEST_PROJECT_VERSION "\n", 0), 0U) << answer.out;
  EXPECT_NE(answer.out.find("\nline editing: " TEKLIND_TEST_LINE_EDITOR "\n"), std::string::npos)
      << answer.out;
  EXPECT_NE(
      answer.out.find("\nkernel: " + std::string(scan::kernel_name(scan::chosen_kernel())) + "\n"),
      std::string::npos)
      << answer.out;
  EXPECT_EQ(answer.err, "");
}

TEST(Options, VersionTextNamesTheCommitOfABuildBetweenReleases) {
  struct Case {
    std::string_view commit;
    std::string_view editor;
    std::string text;
  };
  const Case cases[] = {
      {"", "libedit", "teklind 1.1.0\nline editing: libedit\n"},
      {"v1.1.0-3-g4906793", "none",
       "teklind 1.1.0\ncommit: v1.1.0-3-g4906793\nline editing: none\n"},
      {"4906793-dirty", "libedit", "teklind 1.1.0\ncommit: 4906793-dirty\nline editing: libedit\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(version_text("1.1.0", c.commit, c.editor), c.text);
}

// Every argument vector that ends before a run: its exit status and the
// line on standard error (none for an answer on standard output).
TEST(Options, WhatEndsBeforeARun) {
  // status is the expected exit code and err the exact error-stream text, which is empty for help
  // and version.
  struct Case {
    std::vector<const char*> args;
    int status;
    std::string err;
  };
  const std::string see = " (see 'teklind --help')\n";
  // Order decides which comes first: "-u s --help --bogus" exits normally because help is reached
  // before the unknown option, while "--bogus --help" fails on the first word. Likewise "-hx" is
  // help and "-xh" is an error. A prefix must be unique: "--he" means --help, but "--date" matches
  // both --dates and --date-order. A repeat counts across names, so "-us" then "--unit=h" is
  // rejected. Missing options are listed together, for example "--unit, --dates and --output".
  const Case cases[] = {
      {{"-h"}, EXIT_NORMAL, ""},
      {{"--help", "x"}, EXIT_NORMAL, ""},
      {{"--he"}, EXIT_NORMAL, ""},
      {{"-u", "s", "--help", "--bogus"}, EXIT_NORMAL, ""},
      {{"--version", "--help"}, EXIT_NORMAL, ""},
      {{"-V"}, EXIT_NORMAL, ""},
      {{"--quiet=yes"}, EXIT_USAGE, "teklind: option --quiet takes no value" + see},
      {{"--bogus", "--help"}, EXIT_USAGE, "teklind: unknown option '--bogus'" + see},
      {{"flows.txt"}, EXIT_USAGE, "teklind: missing --unit, --dates and --output" + see},
      {{"-u", "s", "flows.txt"}, EXIT_USAGE, "teklind: missing --dates and --output" + see},
      {{"-u", "s", "-d", "d.txt"}, EXIT_USAGE, "teklind: missing --output" + see},
      {{"--"}, EXIT_USAGE, "teklind: missing --unit, --dates and --output" + see},
      {{"-x"}, EXIT_USAGE, "teklind: unknown option '-x'" + see},
      {{"-hx"}, EXIT_NORMAL, ""},
      {{"-xh"}, EXIT_USAGE, "teklind: unknown option '-x'" + see},
      {{"--date", "dmy"},
       EXIT_USAGE,
       "teklind: option '--date' is ambiguous: --dates, --date-order" + see},
      {{"--help=yes"}, EXIT_USAGE, "teklind: option --help takes no value" + see},
      {{"-u"}, EXIT_USAGE, "teklind: option -u needs a value" + see},
      {{"-d", "d.txt", "--unit"}, EXIT_USAGE, "teklind: option --unit needs a value" + see},
      {{"-u", "s", "-u", "s"}, EXIT_USAGE, "teklind: option -u given more than once" + see},
      {{"-us", "--unit=h"}, EXIT_USAGE, "teklind: option --unit given more than once" + see},
      {{"-o", "a", "--out", "b"},
       EXIT_USAGE,
       "teklind: option --output given more than once" + see},
      {{"--date-order=dmy", "--date-order", "mdy"},
       EXIT_USAGE,
       "teklind: option --date-order given more than once" + see},
      {{"a.txt", "b.txt"},
       EXIT_USAGE,
       "teklind: more than one site sample file: 'a.txt' and 'b.txt'" + see},
      {{"-u", "x"}, EXIT_USAGE, "teklind: time unit 'x' is none of s, m, h and d" + see},
      {{"-u", "sec"}, EXIT_USAGE, "teklind: time unit 'sec' is none of s, m, h and d" + see},
      {{"--date-order=ymd"}, EXIT_USAGE, "teklind: date order 'ymd' is neither dmy nor mdy" + see},
      {{"--dates="}, EXIT_USAGE, "teklind: option --dates needs a file name" + see},
      {{"-o", ""}, EXIT_USAGE, "teklind: option -o needs a file name" + see},
      {{""}, EXIT_USAGE, "teklind: the site sample file's name is empty" + see},
      {{"-u", "s", "-d", "-", "-o", "v.txt", "-"},
       EXIT_USAGE,
       "teklind: standard input ('-') can be the site sample file or the dates file, not both" +
           see},
      {{"a\nb\x1b", "c"},
       EXIT_USAGE,
       "teklind: more than one site sample file: 'a?b?' and 'c'" + see},
      {{"--\x7f"}, EXIT_USAGE, "teklind: unknown option '--?'" + see},
      {{"--format", "tsv"},
       EXIT_USAGE,
       "teklind: volume file format 'tsv' is none of fixed and csv" + see},
      {{"--flow-unit", "ml/d"},
       EXIT_USAGE,
       "teklind: flow unit 'ml/d' is none of cfs, m3/s, l/s and ML/d" + see},
      {{"--volume-unit=acre-feet"},
       EXIT_USAGE,
       "teklind: volume unit 'acre-feet' is none of ft3, m3, acre-ft, ML and l" + see},
      {{"--flow-unit", "cfs", "-u", "h", "-d", "d.txt", "-o", "v.txt"},
       EXIT_USAGE,
       "teklind: time unit h does not agree with flow unit cfs, which is per second" + see},
      {{"--flow-unit", "ML/d", "-u", "s", "-d", "d.txt", "-o", "v.txt"},
       EXIT_USAGE,
       "teklind: time unit s does not agree with flow unit ML/d, which is per day" + see},
      {{"--volume-unit", "m3", "-u", "s", "-d", "d.txt", "-o", "v.txt"},
       EXIT_USAGE,
       "teklind: --volume-unit needs --flow-unit, the unit it converts from" + see},
      {{"--volume-unit", "m3", "-d", "d.txt", "-o", "v.txt"},
       EXIT_USAGE,
       "teklind: --volume-unit needs --flow-unit, the unit it converts from" + see},
      {{"--format=csv", "--format=fixed"},
       EXIT_USAGE,
       "teklind: option --format given more than once" + see},
      {{"--report="}, EXIT_USAGE, "teklind: option --report needs a file name" + see},
      {{"-u", "s", "-d", "d.txt", "-o", "-", "--report", "-"},
       EXIT_USAGE,
       "teklind: standard output ('-') can be the volume file or the report, not both" + see},
      {{"--v"}, EXIT_USAGE, "teklind: option '--v' is ambiguous: --volume-unit, --version" + see},
      {{"--zone", "CET"},
       EXIT_USAGE,
       "teklind: --zone 'CET' is none of UTC, +hh:mm and the zone codes (EST, MDT, ...)" + see},
      {{"--form=csv"},
       EXIT_USAGE,
       "teklind: --form 'csv' is none of auto, native, rdb and delimited" + see},
      {{"--site", "ABCDEFGHIJK"},
       EXIT_USAGE,
       "teklind: --site 'ABCDEFGHIJK' is longer than 10 characters" + see},
      {{"--zone=UTC", "--zone=UTC"},
       EXIT_USAGE,
       "teklind: option --zone given more than once" + see},
      {{"--flow-column="}, EXIT_USAGE, "teklind: option --flow-column needs a value" + see},
  };
  // Each word is shown in brackets, so empty words and words with spaces stay visible in a failure
  // message.
  for (const Case& c : cases) {
    std::string shown;
    for (const char* arg : c.args) shown += std::string(" [") + arg + "]";
    const Answer answer = handle(c.args);
    EXPECT_EQ(answer.status, c.status) << shown;
    EXPECT_EQ(answer.err, c.err) << shown;
    EXPECT_FALSE(answer.scripted.has_value()) << shown;
    // Only usage errors must leave standard output empty; help and version are expected to write
    // there.
    if (c.status == EXIT_USAGE) {
      EXPECT_EQ(answer.out, "") << shown;
    }
  }
}

// A name of 121 characters is refused, and the message starts with the name itself; 120 characters
// is accepted.
TEST(Options, ALongFileNameIsRefusedRatherThanCut) {
  const std::string name(121, 'n');
  const Answer answer = handle({"-u", "s", "-d", name.c_str(), "-o", "v.txt", "f.txt"});
  EXPECT_EQ(answer.status, EXIT_USAGE);
  EXPECT_EQ(answer.err.rfind("teklind: file name longer than 120 characters: 'nnn", 0), 0U);
  const std::string longest(120, 'n');
  EXPECT_TRUE(handle({"-u", "s", "-d", longest.c_str(), "-o", "v.txt"}).scripted.has_value());
}

// Argument vectors that make a run, and the answers read from them.
TEST(Options, TheAnswersOfARun) {
  // factor is how many units of the chosen time unit make a day: s gives 86400 (24 × 60 × 60), m
  // 1440, h 24 and d 1. An order of 0 means no date order was given.
  struct Case {
    std::vector<const char*> args;
    std::string site;
    double factor;
    std::string dates;
    std::string volumes;
    std::int32_t order;
  };
  // "-ud" and "-dd.txt" attach values to the letter, while "-o-" makes standard output the volume
  // file and the last "-" reads samples from standard input. "--dates=d=1.txt" splits at the first
  // '=' only. In "-d -- -o -u -- --", -d takes "--" and -o takes "-u" as values, the next "--"
  // ends the options, and the last becomes the file name. Unit letters and date orders are
  // accepted in upper case.
  const Case cases[] = {
      {{"--unit", "s", "--dates", "d.txt", "--output", "v.txt", "f.txt"},
       "f.txt",
       86400,
       "d.txt",
       "v.txt",
       0},
      {{"f.txt", "-u", "M", "-d", "d.txt", "-o", "v.txt"}, "f.txt", 1440, "d.txt", "v.txt", 0},
      {{"--unit=h", "--dates=d=1.txt", "--output=v.txt"}, "", 24, "d=1.txt", "v.txt", 0},
      {{"-ud", "-dd.txt", "-o-", "-"}, "-", 1, "d.txt", "-", 0},
      {{"-u", "s", "-d", "-", "-o", "-", "--date-order", "mdy", "f.txt"},
       "f.txt",
       86400,
       "-",
       "-",
       MONTH_FIRST},
      {{"--un", "s", "--dates", "d.txt", "--o", "v.txt", "--date-o=DMY"},
       "",
       86400,
       "d.txt",
       "v.txt",
       DAY_FIRST},
      {{"-u", "s", "-d", "d.txt", "-o", "v.txt", "--", "-h"}, "-h", 86400, "d.txt", "v.txt", 0},
      {{"-u", "s", "-d", "--", "-o", "-u", "--", "--"}, "--", 86400, "--", "-u", 0},
      {{"-qu", "s", "-d", "d.txt", "--allow-empty", "-o", "v.txt"}, "", 86400, "d.txt", "v.txt", 0},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const char* arg : c.args) shown += std::string(" [") + arg + "]";
    const Answer answer = handle(c.args);
    EXPECT_FALSE(answer.status.has_value()) << shown << answer.err;
    ASSERT_TRUE(answer.scripted.has_value()) << shown;
    EXPECT_EQ(answer.scripted->site_sample_file, c.site) << shown;
    EXPECT_EQ(answer.scripted->factor, c.factor) << shown;
    EXPECT_EQ(answer.scripted->dates_file, c.dates) << shown;
    EXPECT_EQ(answer.scripted->volume_file, c.volumes) << shown;
    EXPECT_EQ(answer.scripted->date_order, c.order) << shown;
    // Only the last case sets -q (clustered before -u) and --allow-empty, so it alone expects both
    // flags on.
    const bool flagged = std::string(c.args[0]) == "-qu";
    EXPECT_EQ(answer.scripted->quiet, flagged) << shown;
    EXPECT_EQ(answer.scripted->allow_empty, flagged) << shown;
  }
}

// The form and units of the volume file; a flow unit gives the time unit
// that --unit would.
TEST(Options, FormAndUnits) {
  struct Case {
    std::vector<const char*> args;
    double factor;
    std::optional<VolumeForm> form;
    std::optional<FlowUnit> flow;
    std::optional<VolumeUnit> volume;
  };
  // Without -u, the time unit comes from the flow unit: cfs, per second, gives 86400, and ML/d,
  // per day, gives 1. An explicit "-u D" that agrees with ML/d is accepted. "--flow-u" and "--vo"
  // are unique prefixes, and the format name is matched in any case.
  const Case cases[] = {
      {{"-u", "s", "-d", "d.txt", "-o", "v.txt"}, 86400, {}, {}, {}},
      {{"--format", "CSV", "-u", "h", "-d", "d.txt", "-o", "v.txt"}, 24, VolumeForm::csv, {}, {}},
      {{"--flow-unit=cfs", "-d", "d.txt", "-o", "v.txt"}, 86400, {}, FlowUnit::cfs, {}},
      {{"--flow-unit=ML/d", "-d", "d.txt", "-o", "v.txt"}, 1, {}, FlowUnit::megalitres_per_day, {}},
      {{"--flow-unit=ML/d", "-u", "D", "--volume-unit", "acre-ft", "--format=fixed", "-d", "d.txt",
        "-o", "v.txt"},
       1,
       VolumeForm::fixed,
       FlowUnit::megalitres_per_day,
       VolumeUnit::acre_feet},
      {{"--flow-u", "m3/s", "--vo", "ML", "-u", "s", "-d", "d.txt", "-o", "v.txt"},
       86400,
       {},
       FlowUnit::cubic_metres_per_second,
       VolumeUnit::megalitres},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const char* arg : c.args) shown += std::string(" [") + arg + "]";
    const Answer answer = handle(c.args);
    ASSERT_TRUE(answer.scripted.has_value()) << shown << answer.err;
    EXPECT_EQ(answer.scripted->factor, c.factor) << shown;
    EXPECT_EQ(answer.scripted->form, c.form) << shown;
    EXPECT_EQ(answer.scripted->flow_unit, c.flow) << shown;
    EXPECT_EQ(answer.scripted->volume_unit, c.volume) << shown;
  }
}

// The download options are kept as the text that was typed, so "RDB" comes back in upper case, and
// shortened names such as "--flow-c" and "--site-c" fill their fields.
TEST(Options, HowToReadADownload) {
  const Answer answer =
      handle({"-u", "s", "-d", "d.txt", "-o", "v.txt", "--form=RDB", "--zone", "-07:00", "--flow-c",
              "00065", "--time-column=Timestamp", "--site-c", "ID", "--site=B12"});
  ASSERT_TRUE(answer.scripted.has_value()) << answer.err;
  const DownloadAnswers& download = answer.scripted->download;
  EXPECT_EQ(download.form, "RDB");
  EXPECT_EQ(download.zone, "-07:00");
  EXPECT_EQ(download.flow_column, "00065");
  EXPECT_EQ(download.time_column, "Timestamp");
  EXPECT_EQ(download.site_column, "ID");
  EXPECT_EQ(download.site, "B12");
}

// Any vector of words gets one answer: a run with its three answers, or a
// usage error of one printable line, never anything in between.
TEST(Options, RandomWordsGetOneClearAnswer) {
  // The pool mixes valid options, values, prefixes, empty and control-character words, and the
  // Windows "/?", so random draws hit most parser paths.
  const char* const pool[] = {
      "-u",      "s",         "x",     "-d",     "-o",           "-",   "--",  "--unit",
      "--unit=", "--dates=d", "--out", "--date", "--date-order", "mdy", "-ud", "-dx",
      "-h",      "--version", "/?",    "",       "f.txt",        "--=", "-\n", "--help=1",
      "-uo",     "---",       "--o=-"};
  // A fixed seed keeps every trial reproducible from run to run.
  std::mt19937 random(7);
  for (int trial = 0; trial < 20000; ++trial) {
    // Zero to six words, so the empty vector is drawn too.
    std::vector<const char*> args(random() % 7);
    for (const char*& arg : args) arg = pool[random() % std::size(pool)];
    for (const bool windows : {false, true}) {
      const CommandLine line = read_command_line(args, windows);
      // A usage error must explain itself on one line with no CR or LF.
      if (line.action == CommandLine::Action::usage) {
        EXPECT_FALSE(line.problem.empty());
        EXPECT_EQ(line.problem.find_first_of("\n\r"), std::string::npos) << line.problem;
      } else if (line.action == CommandLine::Action::run) {
        EXPECT_GT(line.answers.factor, 0);
        EXPECT_FALSE(line.answers.dates_file.empty());
        EXPECT_FALSE(line.answers.volume_file.empty());
        EXPECT_FALSE(line.answers.site_sample_file == "-" && line.answers.dates_file == "-");
      } else {
        // For help, version or dialogue, the dialogue must occur exactly when no words were given.
        EXPECT_EQ(line.action == CommandLine::Action::dialogue, args.empty());
      }
    }
  }
}

// On POSIX "/?" is an ordinary file name, so the run lacks its three required options. On Windows
// it is help, unless it comes after "--".
TEST(Options, SlashQuestionMarkIsHelpOnWindowsOnly) {
  EXPECT_EQ(read_command_line(std::vector<const char*>{"/?"}, true).action,
            CommandLine::Action::help);
  const CommandLine posix = read_command_line(std::vector<const char*>{"/?"}, false);
  EXPECT_EQ(posix.action, CommandLine::Action::usage);
  EXPECT_EQ(posix.problem, "missing --unit, --dates and --output");
  // After "--" it is a file name on Windows too.
  const CommandLine named = read_command_line(
      std::vector<const char*>{"-u", "s", "-d", "d", "-o", "v", "--", "/?"}, true);
  EXPECT_EQ(named.action, CommandLine::Action::run);
  EXPECT_EQ(named.answers.site_sample_file, "/?");
}

// The help of each system and build: what it must tell, and what it must
// not promise where it does not hold.
TEST(Options, HelpTellsTheWaysOfItsSystem) {
  // family, editing and manual select the text. has lists fragments that must appear, and lacks
  // lists fragments that must be absent on that system or build.
  struct Case {
    platform::Family family;
    bool editing;
    bool manual;
    std::vector<std::string> has;
    std::vector<std::string> lacks;
  };
  // Text every help variant must contain: the usage line, every option, the settings files, a
  // sample command, and each exit status in the table.
  const std::vector<std::string> both = {
      "Usage: teklind -u UNIT -d DATES -o VOLUMES [OPTION]... [SITE_SAMPLES]\n",
      "-u, --unit=UNIT",
      "--format=FORM",
      "--flow-unit=UNIT",
      "--volume-unit=UNIT",
      "--report=FILE.html",
      "-d, --dates=DATES",
      "-o, --output=VOLUMES",
      "--date-order=ORDER",
      "-h, --help",
      "-V, --version",
      "-q, --quiet",
      "--allow-empty",
      "settings.fig",
      "files.fig",
      "s, m, h or d",
      "teklind -u s -d dates.txt -o volumes.txt flows.txt\n",
      "  0    ",
      "  1    ",
      "  2    ",
      "  3    ",
      "  64   ",
      "  128+N",
  };
  // POSIX with line editing and a manual page shows printf, Tab completion, zcat and man. Without
  // them it points to README.md. Windows shows "/?", type and input redirection, points to
  // teklind.html, and mentions none of the POSIX tools.
  const Case cases[] = {
      {platform::Family::posix,
       true,
       true,
       {"printf '%s\\n' flows.txt s dates.txt volumes.txt | teklind\n", "Tab completes",
        "zcat flows.txt.gz | teklind -u h -d dates.txt -o - - > volumes.txt\n", "man teklind"},
       {"/?", "type ", "README.md", "teklind.html"}},
      {platform::Family::posix,
       false,
       false,
       {"printf '%s\\n' flows.txt s dates.txt volumes.txt | teklind\n", "message: README.md\n"},
       {"Tab", "edited", "man teklind"}},
      {platform::Family::windows,
       false,
       true,
       {"teklind -h | --help | /? | -V | --version\n", "teklind < answers.txt\n",
        "type flows.txt | teklind -u h -d dates.txt -o - - > volumes.txt\n",
        "message: teklind.html\n"},
       {"printf", "Tab", "man ", "zcat", "edited", "README.md"}},
  };
  for (const Case& c : cases) {
    const std::string text = help_text(c.family, c.editing, c.manual);
    std::vector<std::string> has = both;
    has.insert(has.end(), c.has.begin(), c.has.end());
    for (const std::string& part : has) EXPECT_NE(text.find(part), std::string::npos) << part;
    for (const std::string& part : c.lacks) EXPECT_EQ(text.find(part), std::string::npos) << part;
    std::istringstream lines(text);
    // Every line of every variant must fit 79 columns.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79U) << line;
  }
}

// Both help and version must report a failed write to standard output with the same status and
// message.
TEST(Options, AnAnswerThatCannotBeWrittenFails) {
  for (const char* asked : {"--version", "--help"}) {
    std::ostringstream out;
    std::ostringstream err;
    out.setstate(std::ios::badbit);
    const std::vector<const char*> args = {asked};
    std::optional<ScriptedAnswers> scripted;
    EXPECT_EQ(handle_command_line(args, out, err, scripted), EXIT_OUTPUT_FAILED);
    EXPECT_EQ(err.str(), "teklind: cannot write to the console\n");
  }
}

}  // namespace
}  // namespace teklind

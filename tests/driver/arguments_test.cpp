/*
 * Tests handle_arguments, which takes the argument words and the output and error streams and
 * returns an exit status, or nothing when the run should go on. With no words it writes nothing
 * and the run continues. "--version" and "--help" write to standard output and exit normally. Any
 * other word ends with a one-line usage message on the error stream, and a write to standard
 * output that fails ends with its own status and message.
 */
#include "driver/arguments.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/buildinfo.h"
#include "scan/kernel.h"
#include "text/runend.h"

namespace teklind {
namespace {

// Collects what one call returned and everything it wrote to each stream, so a test can check all
// three together.
struct Answer {
  std::optional<int> status;
  std::string out;
  std::string err;
};

Answer handle(std::vector<const char*> args) {
  std::ostringstream out;
  std::ostringstream err;
  Answer answer;
  answer.status = handle_arguments(args, out, err);
  answer.out = out.str();
  answer.err = err.str();
  return answer;
}

TEST(Arguments, NoneLetsTheRunGoOn) {
  const Answer answer = handle({});
  EXPECT_FALSE(answer.status.has_value());
  EXPECT_EQ(answer.out + answer.err, "");
}

TEST(Arguments, VersionTellsTheProjectVersionAndTheLineEditor) {
  const Answer answer = handle({"--version"});
  EXPECT_EQ(answer.status, EXIT_NORMAL);
  // rfind from position 0 tests for a prefix, so the version line must come first. The macro must
  // expand to a string literal to join the ones around it.
  EXPECT_EQ(answer.out.rfind("teklind " TEKLIND_TEST_PROJECT_VERSION "\n", 0), 0U) << answer.out;
  EXPECT_NE(answer.out.find("\nline editing: " TEKLIND_TEST_LINE_EDITOR "\n"), std::string::npos)
      << answer.out;
  // The kernel line names whatever kernel is chosen at run time, so the expected text is built by
  // the same call rather than written out.
  EXPECT_NE(
      answer.out.find("\nkernel: " + std::string(scan::kernel_name(scan::chosen_kernel())) + "\n"),
      std::string::npos)
      << answer.out;
  EXPECT_EQ(answer.err, "");
}

TEST(Arguments, VersionTextNamesTheCommitOfABuildBetweenReleases) {
  struct Case {
    std::string_view commit;
    std::string_view editor;
    std::string text;
  };
  // An empty commit leaves out the commit line. Any other commit text is shown as given, between
  // the version and the line editor.
  const Case cases[] = {
      {"", "libedit", "teklind 1.1.0\nline editing: libedit\n"},
      {"v1.1.0-3-g4906793", "none",
       "teklind 1.1.0\ncommit: v1.1.0-3-g4906793\nline editing: none\n"},
      {"4906793-dirty", "libedit", "teklind 1.1.0\ncommit: 4906793-dirty\nline editing: libedit\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(version_text("1.1.0", c.commit, c.editor), c.text);
}

TEST(Arguments, HelpTellsHowToAnswerAndScriptARun) {
  const Answer answer = handle({"--help"});
  EXPECT_EQ(answer.status, EXIT_NORMAL);
  EXPECT_EQ(answer.err, "");
  // These fragments cover the usage line, the settings files, the answers a dialogue asks for, a
  // scripted run through a pipe, the exit status table, and the manual page.
  for (const char* part :
       {"Usage: teklind\n", "settings.fig", "files.fig", "site sample file", "s, m, h or d",
        "dates file", "volume file", "printf '%s\\n' flows.txt s dates.txt volumes.txt | teklind",
        "  64   ", "man teklind"}) {
    EXPECT_NE(answer.out.find(part), std::string::npos) << part;
  }
  std::istringstream lines(answer.out);
  // Every line of the help must fit 79 columns.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79U) << line;
}

TEST(Arguments, AnythingElseIsRefusedOnOneLine) {
  struct Case {
    std::vector<const char*> args;
    std::string report;
  };
  const std::string advice = "' (teklind takes no arguments; see 'teklind --help')\n";
  // The first word that is not an option is "unknown", while a word after a recognised option is
  // "unexpected", even another known option. Newline and escape bytes are shown as '?' so the
  // report stays on one printable line.
  const Case cases[] = {
      {{"flows.txt"}, "teklind: unknown argument 'flows.txt" + advice},
      {{"-h"}, "teklind: unknown argument '-h" + advice},
      {{"--help", "x"}, "teklind: unexpected argument 'x" + advice},
      {{"--version", "--help"}, "teklind: unexpected argument '--help" + advice},
      {{""}, "teklind: unknown argument '" + advice},
      {{"a\nb\x1b"}, "teklind: unknown argument 'a?b?" + advice},
  };
  for (const Case& c : cases) {
    const Answer answer = handle(c.args);
    EXPECT_EQ(answer.status, EXIT_USAGE) << c.report;
    EXPECT_EQ(answer.out, "");
    EXPECT_EQ(answer.err, c.report);
  }
}

TEST(Arguments, AnAnswerThatCannotBeWrittenFails) {
  std::ostringstream out;
  std::ostringstream err;
  // badbit makes every write to out fail, so the error must come from checking the stream after
  // writing.
  out.setstate(std::ios::badbit);
  const std::vector<const char*> args = {"--version"};
  EXPECT_EQ(handle_arguments(args, out, err), EXIT_OUTPUT_FAILED);
  EXPECT_EQ(err.str(), "teklind: cannot write to the console\n");
}

}  // namespace
}  // namespace teklind

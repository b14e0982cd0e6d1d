// Test support: runs the built teklind binary in a fresh temporary directory
// holding the files a test names, with the replies on standard input.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace teklind::testing {

struct ProgramRun {
  std::string out;                           // standard output
  std::string err;                           // standard error
  int status = -1;                           // exit status; 128 + signal number when killed
  std::map<std::string, std::string> files;  // regular files left in the directory
};

enum class StdoutKind {
  Captured,    // a file, read back into ProgramRun::out
  DevFull,     // a device on which every write fails (/dev/full)
  ClosedPipe,  // a pipe whose reading end is closed
};

struct ProgramSetup {
  std::map<std::string, std::string> files;              // name in the run directory -> content
  std::string replies;                                   // standard input
  std::vector<std::string> args;                         // command-line arguments after the name
  std::vector<std::pair<std::string, std::string>> env;  // set for the run
  bool no_input = false;                                 // standard input is the null device
  bool closed_input = false;  // standard input is closed, as by the shell's <&-
  // Standard input, the replies file, starts this many bytes in: read in
  // part before the program starts, as by a script that skipped a header.
  std::size_t input_already_read = 0;
  // Standard input and output are pipes: the test writes the replies into
  // one while the program runs and reads its output from the other, so that
  // the program sees streams of no known size, as from zcat.
  bool pipes = false;
  StdoutKind stdout_kind = StdoutKind::Captured;
  // With Captured: the largest file the program may write, as on a disk
  // that fills up; writes beyond it fail. It holds for every file the
  // program writes, standard output and error and the volume file alike.
  // The program is not shielded from the limit: it must turn the failed
  // write into its report itself.
  std::optional<std::size_t> file_size_limit;
  // The most memory (address space, in bytes) the program may take.
  std::optional<std::size_t> memory_limit;
  // Called with the run directory after the files are written (links,
  // directories, permissions).
  std::function<void(const std::filesystem::path&)> prepare;
};

// Why this system cannot give a run the surroundings `setup` asks for (a
// device that is always full, a file-size or memory limit), or nothing when
// it can. A test asks before it runs the program, and skips with the reason
// through TEKLIND_SKIP_UNLESS_POSSIBLE.
std::optional<std::string> cannot_run(const ProgramSetup& setup);

// Runs the program; the setup must be one this system can give.
ProgramRun run_program(const ProgramSetup& setup);

// The command that starts the built program: the words of the emulator the
// tests run under, if any, then the program's path.
std::vector<std::string> program_command();

// The name of a device on which every write fails, where the system has one.
std::optional<std::string> full_device();

// A pipe as two descriptors of the program's platform layer, or false.
bool open_pipe(int& read_end, int& write_end);

#define TEKLIND_SKIP_UNLESS_POSSIBLE(setup)                                                   \
  do {                                                                                        \
    if (const auto why_not = ::teklind::testing::cannot_run(setup)) GTEST_SKIP() << *why_not; \
  } while (false)

inline ProgramRun run_program(std::map<std::string, std::string> files, std::string replies) {
  ProgramSetup setup;
  setup.files = std::move(files);
  setup.replies = std::move(replies);
  return run_program(setup);
}

}  // namespace teklind::testing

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
  DevFull,     // /dev/full: every write fails
  ClosedPipe,  // a pipe whose reading end is closed
};

struct ProgramSetup {
  std::map<std::string, std::string> files;              // name in the run directory -> content
  std::string replies;                                   // standard input
  std::vector<std::string> args;                         // command-line arguments after the name
  std::vector<std::pair<std::string, std::string>> env;  // set for the run
  bool no_input = false;                                 // standard input is /dev/null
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

ProgramRun run_program(const ProgramSetup& setup);

// Whether ProgramSetup::memory_limit can be met: a build under the address
// sanitizer reserves far more address space than any such limit allows.
bool memory_limit_usable();
std::string memory_limit_note();

inline ProgramRun run_program(std::map<std::string, std::string> files, std::string replies) {
  ProgramSetup setup;
  setup.files = std::move(files);
  setup.replies = std::move(replies);
  return run_program(setup);
}

}  // namespace teklind::testing

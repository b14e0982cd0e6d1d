// A whole run in this process on any dates file and site sample file, with
// the replies fixed: flows.txt, s, dates.txt, volumes.txt. Whatever the two
// files hold, the run must end normally (exit status 0, nothing on standard
// error but warnings and the zone of a download's times) and either report
// the volume file written with one line of 89 characters per request, or
// show its message and leave the volume file empty. The two input files must
// be left as they were.
//
// Input: the dates file, a line "%%%%", then the site sample file, in the
// program's own form or as an agency download. Without that line the whole
// input is the dates file and the site sample file is empty.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/teklind.h"
#include "fuzz_check.h"
#include "support/shared_state.h"
#include "support/temp_dir.h"

namespace teklind::fuzz {
namespace {

constexpr std::string_view SEPARATOR = "\n%%%%\n";
constexpr std::string_view REPLIES = "flows.txt\ns\ndates.txt\nvolumes.txt\n";
constexpr std::string_view SUCCESS = " - file volumes.txt written ok.\n";
constexpr std::string_view ZONE_LINE = "teklind: times are read and written in ";

std::filesystem::path run_directory;

void remove_run_directory() {
  std::error_code ignored;
  std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
  std::filesystem::remove_all(run_directory, ignored);
}

void write_file(const char* name, std::string_view content) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  FUZZ_CHECK(out.flush().good());
}

std::string read_file(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Requests in a dates file: the lines not blank in their first 300
// characters (lines end at LF or CR LF; the last may have no end).
std::size_t request_lines(std::string_view dates) {
  std::size_t count = 0;
  while (!dates.empty()) {
    const std::size_t lf = dates.find('\n');
    std::string_view line = dates.substr(0, lf);
    dates.remove_prefix(lf == std::string_view::npos ? dates.size() : lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = line.substr(0, 300);
    if (line.find_first_not_of(' ') != std::string_view::npos) ++count;
  }
  return count;
}

// The run needs its own current directory, but libFuzzer reads its corpus
// directories and writes its findings by the paths given on the command
// line, relative to the directory it was started in: those are made
// absolute before libFuzzer reads them, and findings go to that directory
// unless a place was named.
void make_paths_absolute(int* argc, char*** argv) {
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  constexpr std::string_view PATH_FLAGS[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                             "-merge_control_file=", "-features_dir="};
  bool artifact_place = false;
  for (int i = 0; i < *argc; ++i) {
    std::string argument = (*argv)[i];
    if (i > 0 && !argument.empty() && argument[0] != '-') {
      argument = std::filesystem::absolute(argument).string();
    }
    for (const std::string_view flag : PATH_FLAGS) {
      if (argument.starts_with(flag) && argument.size() > flag.size()) {
        argument =
            std::string(flag) + std::filesystem::absolute(argument.substr(flag.size())).string();
        if (flag != "-dict=" && flag != "-features_dir=") artifact_place = true;
      }
    }
    arguments.push_back(std::move(argument));
  }
  if (!artifact_place) {
    arguments.push_back("-artifact_prefix=" + (std::filesystem::current_path() / "").string());
  }
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(arguments.size());
  *argv = pointers.data();
}

}  // namespace
}  // namespace teklind::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  using namespace teklind::fuzz;
  make_paths_absolute(argc, argv);
  run_directory = teklind::testing::make_temp_dir("teklind-fuzz-");
  std::filesystem::current_path(run_directory);
  std::atexit(remove_run_directory);
  write_file("settings.fig", "date = dd/mm/yyyy\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace teklind;
  using namespace teklind::fuzz;

  const std::string_view input = as_text(data, size);
  const std::size_t split = input.find(SEPARATOR);
  const std::string_view dates = input.substr(0, split);
  const std::string_view flows =
      split == std::string_view::npos ? std::string_view{} : input.substr(split + SEPARATOR.size());
  write_file("dates.txt", dates);
  write_file("flows.txt", flows);
  std::filesystem::remove("volumes.txt");

  testing::reset_shared_state();
  testing::FakeConsole console(REPLIES);
  const int status = run_teklind();
  testing::reset_shared_state();

  FUZZ_CHECK(status == 0);
  // Standard error holds warnings, the zone a download's times are read
  // in, and, when a message ended the run, the note of where its fault
  // lies: one line each.
  const std::string err = console.err();
  bool noted = false;
  for (std::size_t at = 0; at < err.size(); at = err.find('\n', at) + 1) {
    FUZZ_CHECK(err.compare(at, 9, "teklind: ") == 0);
    if (err.compare(at, 18, "teklind: warning: ") != 0 &&
        err.compare(at, ZONE_LINE.size(), ZONE_LINE) != 0) {
      noted = true;
    }
    FUZZ_CHECK(err.find('\n', at) != std::string::npos);
  }
  FUZZ_CHECK(read_file("dates.txt") == dates);
  FUZZ_CHECK(read_file("flows.txt") == flows);

  const std::string out = console.out();
  const std::string volumes = read_file("volumes.txt");
  const bool written = out.size() >= SUCCESS.size() &&
                       std::string_view(out).substr(out.size() - SUCCESS.size()) == SUCCESS;
  if (!written) {
    FUZZ_CHECK(volumes.empty());
    return 0;
  }
  FUZZ_CHECK(!noted);
  FUZZ_CHECK(volumes.size() == request_lines(dates) * 91);
  for (std::size_t at = 0; at < volumes.size(); at += 91) {
    FUZZ_CHECK(volumes[at] == ' ');
    FUZZ_CHECK(volumes.compare(at + 89, 2, "\r\n") == 0);
    FUZZ_CHECK(volumes.find('\n', at) == at + 90);
  }
  return 0;
}

#include "support/run_program.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/launch.h"
#include "support/temp_dir.h"

namespace teklind::testing {

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void spill(const fs::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A file name of the tests (UTF-8) as a path, whatever the system's own
// encoding of names.
fs::path utf8_path(std::string_view name) {
  return fs::path(std::u8string(name.begin(), name.end()));
}

}  // namespace

ProgramRun run_program(const ProgramSetup& setup) {
  if (const auto why_not = cannot_run(setup)) throw std::logic_error(*why_not);
  const fs::path root = make_temp_dir("teklind-test-");
  LaunchPaths paths{root / "run", root / "stdin", root / "stdout", root / "stderr"};
  fs::create_directory(paths.work);
  for (const auto& [name, content] : setup.files) spill(paths.work / utf8_path(name), content);
  if (setup.prepare) setup.prepare(paths.work);
  spill(paths.input, setup.replies);

  ProgramRun run;
  run.status = launch(setup, paths);
  if (setup.stdout_kind == StdoutKind::Captured) run.out = slurp(paths.output);
  run.err = slurp(paths.errors);
  for (const auto& entry : fs::directory_iterator(paths.work)) {
    if (entry.is_regular_file()) {
      const std::u8string name = entry.path().filename().u8string();
      run.files[std::string(name.begin(), name.end())] = slurp(entry.path());
    }
  }
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return run;
}

}  // namespace teklind::testing

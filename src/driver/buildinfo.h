// What this build of the program is, as --version tells it: the version,
// the commit it was built from, and whether replies typed at a terminal can
// be edited. The facts are written by the build (cmake/buildinfo.cmake) from
// the project's version and the checkout, so that no text here repeats them.
#pragma once

#include <string>
#include <string_view>

namespace teklind {

namespace build {
// The project's version, such as "1.1.0".
extern const std::string_view VERSION;
// The checkout the build was made from, as `git describe` gives it, when it
// is not the release of VERSION; empty for a release or a tree outside git.
extern const std::string_view COMMIT;
// The line editor built in: "libedit", or "none" where the prompts read
// plain lines.
extern const std::string_view LINE_EDITOR;
}  // namespace build

// The answer to --version, one fact a line, the first "teklind VERSION".
std::string version_text(std::string_view version, std::string_view commit,
                         std::string_view line_editor);
inline std::string version_text() {
  return version_text(build::VERSION, build::COMMIT, build::LINE_EDITOR);
}

}  // namespace teklind
